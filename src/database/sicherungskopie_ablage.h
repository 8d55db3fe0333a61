#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <functional>

#include "database/sicherungskopie_kopierer.h"
#include "database/sicherungskopie_name.h"

namespace SQLite {
class Database;
}

// Writes one safety copy into the folder beside the store: under a temporary name first, then
// PRAGMA integrity_check on the written file, and only a copy that passed gets its final name. A
// copy cut off by a crash or a full disk never carries a final name; its temporary file is removed
// with the next copy. Copies are made one after another, never two at once.
class SicherungskopieAblage
{
public:
    static inline const QString kVorUpgradeFehlgeschlagen =
        QStringLiteral("Sicherungskopie vor dem Upgrade fehlgeschlagen: ");

    // The path of the new copy. Throws std::runtime_error whose text is the reason for the user.
    static QString ausDatei(const QString &storePath, SicherungsAnlass anlass, const QDateTime &zeit,
                            const SicherungskopieKopierer::Fortschritt &fortschritt = {});
    // The copy before a schema upgrade, from the open connection about to be upgraded. Throws
    // std::runtime_error "Sicherungskopie vor dem Upgrade fehlgeschlagen: " + reason.
    static void vorUpgrade(SQLite::Database &store, const QString &storePath);

    // Held while a copy is written and while copies are deleted.
    static QMutex &sperre();

private:
    static QString anlegen(const QString &storePath, SicherungsAnlass anlass, const QDateTime &zeit,
                           const std::function<void(const QString &ziel)> &kopieren);
};
