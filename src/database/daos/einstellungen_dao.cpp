#include "database/daos/einstellungen_dao.h"

#include "database/daos/master_data_dao.h"

namespace {

// Read only: no default mark and nothing written, so neither bindFields nor keyOf.
struct EinstellungenRows
{
    using Record = Einstellungen;

    // The columns of the record, in record order. The five preselection columns filled only by a
    // backup import have no record field and are not read.
    static const MasterDataTable &table()
    {
        static const MasterDataTable description(
            QStringLiteral("einstellungen_table"), QStringLiteral("einstellungen_id"), QString(),
            {QStringLiteral("benutzer_id"), QStringLiteral("kmFilterAktiv"), QStringLiteral("kmAb"),
             QStringLiteral("kmBis"), QStringLiteral("themeMode"), QStringLiteral("updateModus"),
             QStringLiteral("updateUrl"), QStringLiteral("dienstEndeNutzeStartDatum")},
            "more than one settings row for one musician", nullptr);
        return description;
    }

    static Einstellungen fromRow(const Sql::Statement &q)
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
};

}  // namespace

std::optional<Einstellungen> EinstellungenDao::getByBenutzerId(std::optional<qint64> benutzerId)
{
    // Plain SQL equality: without a musician id nothing matches; callers then fall back to getAll().
    return MasterDataDao<EinstellungenRows>(*this).getOneWhere(QStringLiteral("benutzer_id"), benutzerId);
}

QList<Einstellungen> EinstellungenDao::getAll()
{
    return MasterDataDao<EinstellungenRows>(*this).getAll();
}
