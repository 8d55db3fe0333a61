#include "database/daos/einstellungen_dao.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <stdexcept>

#include "database/app_database.h"
#include "database/daos/sql_values.h"
#include "database/db_guard.h"

namespace {

// The columns of the record, in record order. The five preselection columns filled only by a backup
// import have no record field and are not read.
const QString &selectAll()
{
    static const QString sql = SqlValues::selectFrom(
        QStringLiteral("einstellungen_table"),
        {QStringLiteral("einstellungen_id"), QStringLiteral("benutzer_id"), QStringLiteral("kmFilterAktiv"),
         QStringLiteral("kmAb"), QStringLiteral("kmBis"), QStringLiteral("themeMode"), QStringLiteral("updateModus"),
         QStringLiteral("updateUrl"), QStringLiteral("dienstEndeNutzeStartDatum")});
    return sql;
}

Einstellungen fromRow(const SQLite::Statement &q)
{
    using namespace SqlValues;
    Einstellungen e;
    e.einstellungenId = int64At(q, 0);
    e.benutzerId = optInt64At(q, 1);
    e.kmFilterAktiv = optInt64At(q, 2);
    e.kmAb = optDoubleAt(q, 3);
    e.kmBis = optDoubleAt(q, 4);
    e.themeMode = optInt64At(q, 5);
    e.updateModus = optInt64At(q, 6);
    e.updateUrl = optTextAt(q, 7);
    e.dienstEndeNutzeStartDatum = optInt64At(q, 8);
    return e;
}

}  // namespace

std::optional<Einstellungen> EinstellungenDao::getByBenutzerId(std::optional<qint64> benutzerId)
{
    return dbGuard(
        [&]() -> std::optional<Einstellungen> {
            // Plain SQL equality: without a musician id nothing matches; callers then fall back to getAll().
            SQLite::Statement q(
                m_db.connection(),
                (selectAll() + QStringLiteral(" WHERE benutzer_id = ?") + ownerCondition()).toStdString());
            int i = 1;
            SqlValues::bind(q, i++, benutzerId);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            if (!q.executeStep())
                return std::nullopt;
            Einstellungen e = fromRow(q);
            if (q.executeStep())
                throw std::runtime_error("more than one settings row for one musician");
            return e;
        },
        [] { return std::optional<Einstellungen>(); });
}

QList<Einstellungen> EinstellungenDao::getAll()
{
    return dbGuard(
        [&] {
            SQLite::Statement q(
                m_db.connection(),
                (selectAll() + (m_ownerId ? QStringLiteral(" WHERE owner_id = ?") : QString())).toStdString());
            int i = 1;
            SqlValues::bindIfPresent(q, i, m_ownerId);
            QList<Einstellungen> result;
            while (q.executeStep())
                result.append(fromRow(q));
            return result;
        },
        [] { return QList<Einstellungen>(); });
}
