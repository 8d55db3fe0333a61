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
    // True once the musician and their services are gone.
    virtual bool deleteCascade(qint64 id) = 0;
    // True once the mark is set (and every other mark of the musician's owner cleared).
    virtual bool setDefaultForUser(qint64 id) = 0;
    // Marks (flag) or unmarks the musician in one step; true once it is done.
    virtual bool setDefault(qint64 id, bool flag) = 0;
    virtual void resetAllDefaults() = 0;
};
