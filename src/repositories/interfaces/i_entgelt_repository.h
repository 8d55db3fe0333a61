#pragma once

#include <QList>
#include <QMap>
#include <optional>

#include "models/entgelt.h"

class IEntgeltRepository
{
public:
    virtual ~IEntgeltRepository() = default;
    virtual QList<Entgelt> getAll() = 0;
    virtual std::optional<Entgelt> getById(qint64 id) = 0;
    virtual qint64 insert(const Entgelt &e) = 0;
    virtual int update(const Entgelt &e) = 0;
    // Marks (flag) or unmarks the row in one step, clearing every other mark of its owner; true
    // once it is done.
    virtual bool setDefault(qint64 id, bool flag) = 0;
    virtual void resetAllDefaults() = 0;
    virtual QMap<QString, int> countDienste(qint64 id) = 0;
    // True once the row and its services are gone.
    virtual bool deleteCascade(qint64 id) = 0;
};
