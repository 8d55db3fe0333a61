#include "database/sicherungskopie_pruefung.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <exception>

namespace {

qint64 zeilen(SQLite::Database &db, const char *tabelle)
{
    // A copy of an older store may lack the table: then it holds none of these rows.
    SQLite::Statement gibt(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    gibt.bind(1, tabelle);
    if (!gibt.executeStep() || gibt.getColumn(0).getInt64() == 0)
        return 0;
    return db.execAndGet(std::string("SELECT COUNT(*) FROM \"") + tabelle + "\"").getInt64();
}

}  // namespace

SicherungskopiePruefung::Befund SicherungskopiePruefung::lesen(const QString &pfad, bool zaehlen)
{
    Befund befund;
    try {
        SQLite::Database db(pfad.toStdString(), SQLite::OPEN_READONLY);
        // The check reads every page once: straight from the file system's cache, without copies.
        db.exec("PRAGMA mmap_size = 268435456");
        SQLite::Statement check(db, "PRAGMA integrity_check");
        QStringList funde;
        while (check.executeStep())
            funde << QString::fromStdString(check.getColumn(0).getString());
        befund.intakt = funde == QStringList{QStringLiteral("ok")};
        if (!befund.intakt) {
            befund.fehler = funde.isEmpty() ? QStringLiteral("keine Antwort der Prüfung") : funde.first();
            return befund;
        }
        if (zaehlen) {
            befund.dienste = zeilen(db, "dienste_table");
            befund.musiker = zeilen(db, "benutzer_table");
        }
    } catch (const std::exception &e) {
        befund.intakt = false;
        befund.fehler = QString::fromUtf8(e.what());
    }
    return befund;
}
