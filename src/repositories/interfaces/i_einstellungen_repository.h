/*
 * Offers Einstellungen for reading only, by a Benutzer id that may be absent, or all together.
 */
#pragma once

#include <QList>
#include <optional>

#include "models/einstellungen.h"

class IEinstellungenRepository
{
public:
    virtual ~IEinstellungenRepository() = default;
    virtual std::optional<Einstellungen> getByBenutzerId(std::optional<qint64> benutzerId) = 0;
    virtual QList<Einstellungen> getAll() = 0;
};
