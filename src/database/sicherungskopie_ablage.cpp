/*
 * Creates a safety copy in stages: take the lock, clear leftovers, pick a free name, copy, check,
 * rename. ausDatei and vorUpgrade both go through anlegen and hand it a lambda that fills the
 * target file, one through a connection of its own, the other through the connection already open.
 * Exceptions carry the failure out, after the temporary file has been deleted.
 */
#include "database/sicherungskopie_ablage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "database/sicherungskopie_pruefung.h"

namespace {

const QString kJournal = QStringLiteral("-journal");

// Temporary files of copies that a crash or a failure cut off; they are the program's own.
void unfertigeEntfernen(const QDir &ordner)
{
    const QStringList namen = ordner.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : namen) {
        // SQLite names a journal after its database, so "X.db.unfertig-journal" is tested as
        // "X.db.unfertig" and goes with it.
        const QString ohneJournal = name.endsWith(kJournal) ? name.chopped(kJournal.size()) : name;
        if (SicherungskopieName::istUnfertig(ohneJournal))
            QFile::remove(ordner.filePath(name));
    }
}

void unfertigeLoeschen(const QString &unfertig)
{
    QFile::remove(unfertig);
    QFile::remove(unfertig + kJournal);
}

}  // namespace

QMutex &SicherungskopieAblage::sperre()
{
    static QMutex mutex;
    return mutex;
}

QString SicherungskopieAblage::ausDatei(const QString &storePath, SicherungsAnlass anlass, const QDateTime &zeit,
                                        const SicherungskopieKopierer::Fortschritt &fortschritt)
{
    // fortschritt runs while sperre() is held. The mutex is not recursive, so a callback that
    // starts another copy on the same thread would block forever.
    return anlegen(storePath, anlass, zeit,
                   [&](const QString &ziel) { SicherungskopieKopierer::ausDatei(storePath, ziel, fortschritt); });
}

void SicherungskopieAblage::vorUpgrade(SQLite::Database &store, const QString &storePath)
{
    try {
        anlegen(storePath, SicherungsAnlass::VorUpgrade, QDateTime::currentDateTime(),
                [&](const QString &ziel) { SicherungskopieKopierer::ausVerbindung(store, ziel); });
    } catch (const std::exception &e) {
        throw std::runtime_error((kVorUpgradeFehlgeschlagen + QString::fromUtf8(e.what())).toStdString());
    }
}

QString SicherungskopieAblage::anlegen(const QString &storePath, SicherungsAnlass anlass, const QDateTime &zeit,
                                       const std::function<void(const QString &ziel)> &kopieren)
{
    // Held from the cleanup to the rename: otherwise a second call's unfertigeEntfernen could
    // delete the temporary file this one is still writing.
    const QMutexLocker lock(&sperre());
    const QDir ordner = SicherungskopieName::ordnerNeben(storePath);
    if (!QFileInfo(ordner.path()).isDir() && !QDir().mkpath(ordner.path()))
        throw std::runtime_error(QStringLiteral("Der Ordner %1 kann nicht angelegt werden")
                                     .arg(QDir::toNativeSeparators(ordner.path()))
                                     .toStdString());
    unfertigeEntfernen(ordner);

    // Copies of the same second and reason get the next free second.
    QDateTime sekunde = zeit;
    sekunde.setTime(QTime(zeit.time().hour(), zeit.time().minute(), zeit.time().second()));
    QString fertig = ordner.filePath(SicherungskopieName::dateiName(sekunde, anlass));
    // If 10:15:30 is taken for this reason, the name gets 101531, so the time in a name can lie
    // after zeit. A copy with another reason does not collide.
    while (QFileInfo::exists(fertig)) {
        sekunde = sekunde.addSecs(1);
        fertig = ordner.filePath(SicherungskopieName::dateiName(sekunde, anlass));
    }
    const QString unfertig = fertig + SicherungskopieName::kUnfertigEndung;
    try {
        kopieren(unfertig);
        // false skips counting rows; only the integrity result matters here.
        const SicherungskopiePruefung::Befund befund = SicherungskopiePruefung::lesen(unfertig, false);
        if (!befund.intakt)
            throw std::runtime_error(("Die Kopie hat die Prüfung nicht bestanden: " + befund.fehler).toStdString());
        // QFile::rename does not overwrite an existing target, so a finished copy cannot be
        // replaced here.
        if (!QFile::rename(unfertig, fertig))
            throw std::runtime_error("Die Kopie konnte nicht umbenannt werden");
    } catch (const std::exception &e) {
        // Turns SQLite codes into words for the user, e.g. SQLITE_FULL into "Der Datenträger ist
        // voll". A failed check or rename passes through here too.
        const QString grund = SicherungskopieKopierer::grund(e);
        unfertigeLoeschen(unfertig);
        throw std::runtime_error(grund.toStdString());
    }
    return fertig;
}
