#pragma once

#include <QString>
#include <QtGlobal>

#include "models/benutzer.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"

// Rows stored through the registry, as the screens store them: for the signed-in account.

// A musician named name ("Vorname Nachname" as first and last name); ends the test when it is not stored.
inline qint64 addBenutzer(Registry &registry, const QString &name, int isDefault = 0)
{
    Benutzer b;
    b.vorname = QStringLiteral("Vorname");
    b.nachname = QStringLiteral("Nachname");
    b.name = name;
    b.benutzerDefault = isDefault;
    const qint64 id = registry.benutzerRepositoryProvider().insert(b);
    if (id < 1)
        qFatal("musician not stored");
    return id;
}
