#include "database/sicherungskopie_kopierer.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <sqlite3.h>
#include <QFile>
#include <QThread>
#include <stdexcept>

namespace {

// A store that another connection holds is asked again this often before the copy gives up.
constexpr int kBusyVersuche = 200;
constexpr int kBusyPauseMs = 25;
constexpr int kBusyTimeoutMs = 5000;

void kopieren(SQLite::Database &quelle, SQLite::Database &ziel, int seitenProSchritt,
              const SicherungskopieKopierer::Fortschritt &fortschritt)
{
    SQLite::Backup backup(ziel, quelle);
    int busy = 0;
    for (;;) {
        const int rc = backup.executeStep(seitenProSchritt);
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (++busy > kBusyVersuche)
                throw SQLite::Exception("database is locked", rc);
            QThread::msleep(kBusyPauseMs);
            continue;
        }
        busy = 0;
        if (fortschritt)
            fortschritt(backup.getTotalPageCount() - backup.getRemainingPageCount(), backup.getTotalPageCount());
    }
    if (fortschritt)
        fortschritt(backup.getTotalPageCount(), backup.getTotalPageCount());
}

}  // namespace

void SicherungskopieKopierer::ausDatei(const QString &storePath, const QString &ziel, const Fortschritt &fortschritt)
{
    SQLite::Database quelle(storePath.toStdString(), SQLite::OPEN_READONLY, kBusyTimeoutMs);
    ausVerbindung(quelle, ziel, fortschritt);
}

void SicherungskopieKopierer::ausVerbindung(SQLite::Database &quelle, const QString &ziel,
                                            const Fortschritt &fortschritt)
{
    // A new file only: a name that is taken is never written over.
    if (QFile::exists(ziel))
        throw std::runtime_error("Die Datei " + ziel.toStdString() + " gibt es schon");
    SQLite::Database kopie(ziel.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
    // A new file under a temporary name needs no rollback journal: a copy that fails or is cut off
    // is thrown away as a whole. The one sync of the finished file stays.
    kopie.exec("PRAGMA journal_mode = OFF");
    kopieren(quelle, kopie, kSeitenProSchritt, fortschritt);
}

void SicherungskopieKopierer::einspielen(const QString &kopie, const QString &storePath)
{
    SQLite::Database quelle(kopie.toStdString(), SQLite::OPEN_READONLY, kBusyTimeoutMs);
    SQLite::Database store(storePath.toStdString(), SQLite::OPEN_READWRITE, kBusyTimeoutMs);
    // All pages in one step: the store changes in one transaction or not at all.
    kopieren(quelle, store, -1, {});
}

QString SicherungskopieKopierer::grund(const std::exception &e)
{
    if (const auto *sqlite = dynamic_cast<const SQLite::Exception *>(&e)) {
        switch (sqlite->getErrorCode()) {
            case SQLITE_FULL:
                return QStringLiteral("Der Datenträger ist voll");
            case SQLITE_READONLY:
            case SQLITE_CANTOPEN:
            case SQLITE_PERM:
                return QStringLiteral("Der Ordner kann nicht beschrieben werden (%1)").arg(QString::fromUtf8(e.what()));
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return QStringLiteral("Die Datenbank ist gesperrt");
            default:
                break;
        }
    }
    return QString::fromUtf8(e.what());
}
