#pragma once

#include <QString>
#include <optional>

class AppDatabase;

// Base of the data-access objects whose rows belong to an account. With an owner id set, reads,
// counts, deletes and updates see only that owner's rows and inserts stamp it; with none (an
// administrator, or nobody signed in) there is no filter.
class OwnerScopedDao
{
public:
    explicit OwnerScopedDao(AppDatabase &db) : m_db(db) {}
    virtual ~OwnerScopedDao() = default;

    std::optional<qint64> ownerId() const { return m_ownerId; }
    void setOwnerId(std::optional<qint64> ownerId) { m_ownerId = ownerId; }
    AppDatabase &database() const { return m_db; }

protected:
    // " AND <column> = ?" when scoped, else the empty text; bind ownerId() where it appears.
    QString ownerCondition(const QString &column = QStringLiteral("owner_id")) const
    {
        return m_ownerId ? QStringLiteral(" AND %1 = ?").arg(column) : QString();
    }

    AppDatabase &m_db;
    std::optional<qint64> m_ownerId;
};
