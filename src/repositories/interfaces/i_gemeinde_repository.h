#pragma once

#include <QList>
#include <QMap>
#include <optional>

#include "models/gemeinde.h"

class IGemeindeRepository
{
public:
    virtual ~IGemeindeRepository() = default;
    virtual QList<Gemeinde> getAll() = 0;
    virtual std::optional<Gemeinde> getById(qint64 id) = 0;
    virtual qint64 insert(const Gemeinde &g) = 0;
    virtual int update(const Gemeinde &g) = 0;
    // Marks (flag) or unmarks the row in one step, clearing every other mark of its owner; true
    // once it is done.
    virtual bool setDefault(qint64 id, bool flag) = 0;
    virtual void resetAllDefaults() = 0;
    virtual QMap<QString, int> countDienste(qint64 id) = 0;
    // True once the row and its services are gone.
    virtual bool deleteCascade(qint64 id) = 0;
};
