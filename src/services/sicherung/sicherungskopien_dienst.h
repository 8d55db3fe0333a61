#pragma once

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include "database/sicherungskopie_kopierer.h"
#include "database/sicherungskopie_name.h"
#include "database/sicherungskopie_pruefung.h"

// The safety copies of the store: making one (and then letting go of the copies the rotation no
// longer keeps), the daily copy, and the list for a restore. Everything here blocks on files and
// runs on a worker thread, never on the window's.
class SicherungskopienDienst
{
public:
    struct Eintrag
    {
        QString pfad;
        QDateTime zeit;
        SicherungsAnlass anlass = SicherungsAnlass::Taeglich;
        SicherungskopiePruefung::Befund befund;
    };

    // Makes a copy and, once it has passed its check, deletes the copies the rotation gives up.
    // The path of the new copy; throws std::runtime_error with the reason.
    static QString anlegen(const QString &storePath, SicherungsAnlass anlass, const QDateTime &jetzt,
                           const SicherungskopieKopierer::Fortschritt &fortschritt = {});
    // anlegen; a failure is logged and announced once per run (SicherungskopienMeldung).
    static bool versuchen(const QString &storePath, SicherungsAnlass anlass);
    // The daily copy, unless today's exists already; true when there is one for today afterwards.
    static bool taeglich(const QString &storePath, const QDateTime &jetzt);
    // taeglich on a worker thread; a failure is announced once per run.
    static QFuture<bool> taeglichImHintergrund(const QString &storePath);

    // Deletes the program's copies that the rotation does not keep at jetzt; the deleted paths.
    static QStringList aufraeumen(const QString &storePath, const QDateTime &jetzt);
    // Every copy of the program beside the store, read and checked, newest first.
    static QList<Eintrag> auflisten(const QString &storePath);

    // Saves the store as a copy "vor-wiederherstellung", then replaces it by the chosen copy. Throws
    // std::runtime_error with the message for the user; nothing is replaced without the first copy.
    static void wiederherstellen(const QString &storePath, const QString &kopie);

    static inline const QString kKopieBeschaedigt = QStringLiteral("Die Sicherungskopie ist beschädigt: ");
};
