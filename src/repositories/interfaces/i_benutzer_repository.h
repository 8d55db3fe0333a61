#pragma once

#include <QList>
#include <optional>

#include "models/benutzer.h"

class IBenutzerRepository
{
public:
    virtual ~IBenutzerRepository() = default;
    virtual QList<Benutzer> getAll() = 0;
    virtual std::optional<Benutzer> getById(qint64 id) = 0;
    virtual std::optional<Benutzer> getDefault() = 0;
    virtual qint64 insert(const Benutzer &b) = 0;
    virtual int update(const Benutzer &b) = 0;
    virtual int countDienste(qint64 id) = 0;
    virtual void deleteCascade(qint64 id) = 0;
    virtual void setDefaultForUser(qint64 id) = 0;
    virtual void resetAllDefaults() = 0;
};
