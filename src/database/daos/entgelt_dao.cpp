/*
 * Stores and reads pay-table entries by pairing a row description with the shared master-data
 * template. EntgeltRows supplies the table layout and the conversions between row and record;
 * rowsOf wraps the DAO, and the public methods pass their arguments on to that wrapper. Only the
 * minimum hour factor has its own statement, because it aggregates over one group instead of
 * mapping whole rows.
 */
#include "database/daos/entgelt_dao.h"

#include "database/daos/master_data_dao.h"

namespace {

struct EntgeltRows
{
    using Record = Entgelt;

    static const MasterDataTable &table()
    {
        // The field order is a contract with fromRow and bindFields: moving a column here without
        // moving it there puts values into the wrong fields without a compile error.
        static const MasterDataTable description(
            QStringLiteral("entgelt_tabelle_table"), QStringLiteral("entgelt_id"), QStringLiteral("entgeltDefault"),
            {QStringLiteral("gruppe"), QStringLiteral("artDesDienstes"), QStringLiteral("stundenFaktor"),
             QStringLiteral("backgroundcolor"), QStringLiteral("textcolor"), QStringLiteral("entgeltDefault")},
            "more than one pay-table row for a single-row read", "pay-table entry to update has no key");
        return description;
    }

    static std::optional<qint64> keyOf(const Entgelt &e) { return e.entgeltId; }

    static Entgelt fromRow(const Sql::Statement &q)
    {
        using namespace SqlValues;
        Entgelt e;
        // The key is column 0, so the field list starts at column 1: "gruppe", first in the list,
        // is read from 1 and "entgeltDefault", sixth, from 6.
        e.entgeltId = optInt64At(q, 0);
        e.gruppe = textAt(q, 1);
        e.artDesDienstes = optTextAt(q, 2);
        e.stundenFaktor = optDoubleAt(q, 3);
        e.backgroundcolor = optInt64At(q, 4);
        e.textcolor = optInt64At(q, 5);
        e.entgeltDefault = static_cast<int>(int64At(q, 6));
        return e;
    }

    // Binds the fields of table().fields from index on; returns the next free index.
    static int bindFields(Sql::Statement &q, int index, const Entgelt &e)
    {
        using SqlValues::bind;
        bind(q, index++, e.gruppe);
        bind(q, index++, e.artDesDienstes);
        bind(q, index++, e.stundenFaktor);
        bind(q, index++, e.backgroundcolor);
        bind(q, index++, e.textcolor);
        bind(q, index++, e.entgeltDefault);
        return index;
    }
};

MasterDataDao<EntgeltRows> rowsOf(const EntgeltDao &dao)
{
    return MasterDataDao<EntgeltRows>(dao);
}

}  // namespace

QList<Entgelt> EntgeltDao::getAll()
{
    return rowsOf(*this).getAll();
}

std::optional<Entgelt> EntgeltDao::getById(qint64 id)
{
    return rowsOf(*this).getById(id);
}

qint64 EntgeltDao::insert(const Entgelt &e)
{
    return rowsOf(*this).insert(e);
}

bool EntgeltDao::insertAllOrNone(const QList<Entgelt> &entries)
{
    return rowsOf(*this).insertAll(entries);
}

int EntgeltDao::updateRecord(const Entgelt &e)
{
    return rowsOf(*this).updateRecord(e);
}

bool EntgeltDao::setDefault(qint64 id, bool on)
{
    return rowsOf(*this).setOnlyDefault(id, on);
}

void EntgeltDao::resetAllDefaults()
{
    rowsOf(*this).resetAllDefaults();
}

QMap<QString, int> EntgeltDao::countDienste(qint64 id)
{
    return rowsOf(*this).countDienste(id);
}

bool EntgeltDao::deleteCascade(qint64 id)
{
    return rowsOf(*this).deleteCascade(id);
}

int EntgeltDao::count()
{
    return rowsOf(*this).count();
}

int EntgeltDao::countForOwner(qint64 owner)
{
    return rowsOf(*this).countForOwner(owner);
}

std::optional<double> EntgeltDao::getMinStundenFaktorFuerGruppe()
{
    // The second lambda supplies the answer when the guarded read fails, so callers see a failure
    // and an empty group alike as no value.
    return dbGuard(
        [&] {
            // The office form shows the smallest hour factor of group D; the group is a fixed value,
            // bound like any other.
            Sql::Statement q(
                m_db.connection(),
                (QStringLiteral("SELECT MIN(\"stundenFaktor\") FROM entgelt_tabelle_table WHERE gruppe = ?") +
                 ownerCondition()));
            // Placeholders count from 1, whereas the result column below counts from 0.
            int i = 1;
            SqlValues::bind(q, i++, QStringLiteral("D"));
            SqlValues::bindIfPresent(q, i, m_ownerId);
            // MIN without GROUP BY yields exactly one row even when nothing matches, so the step's
            // result needs no check; the column is then NULL and becomes an empty optional.
            q.executeStep();
            return SqlValues::optDoubleAt(q, 0);
        },
        [] { return std::optional<double>(); });
}
