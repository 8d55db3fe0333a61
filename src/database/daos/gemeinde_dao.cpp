/*
 * Stores and reads employers through the shared master-data template, and builds the employer list
 * for a musician's export. GemeindeRows tells the template how a row and a record correspond, and
 * the plain create, read, update and delete methods go through rowsOf. The export bypasses that
 * mapping: it joins employers to the musician's services, sorts by the service order and keeps the
 * first row of each employer as a keyed map.
 */
#include "database/daos/gemeinde_dao.h"

#include <QSet>

#include "database/daos/dienste_dao.h"
#include "database/daos/master_data_dao.h"

namespace {

struct GemeindeRows
{
    using Record = Gemeinde;

    static const MasterDataTable &table()
    {
        // The default mark comes first in this list, so it is result column 1, right after the key
        // in column 0. A new column needs the same position in fromRow and bindFields, and every
        // later index in fromRow shifts by one.
        static const MasterDataTable description(
            QStringLiteral("gemeinde_table"), QStringLiteral("gemeinde_id"), QStringLiteral("gemeindedefault"),
            {QStringLiteral("gemeindedefault"), QStringLiteral("name"), QStringLiteral("ort"),
             QStringLiteral("strasse"), QStringLiteral("arbeitgebernummer"), QStringLiteral("personalnummer"),
             QStringLiteral("km"), QStringLiteral("email"), QStringLiteral("telefon"), QStringLiteral("mobilfunk"),
             QStringLiteral("taetigseit"), QStringLiteral("taetigals"), QStringLiteral("vereinbarung"),
             QStringLiteral("bemerkung"), QStringLiteral("sonstiges"), QStringLiteral("gemeinde_benutzer")},
            "more than one employer row for a single-row read", "employer to update has no key");
        return description;
    }

    static std::optional<qint64> keyOf(const Gemeinde &g) { return g.gemeindeId; }

    static Gemeinde fromRow(const Sql::Statement &q)
    {
        using namespace SqlValues;
        Gemeinde g;
        g.gemeindeId = optInt64At(q, 0);
        // The mark is read as a 64-bit integer and narrowed to the record's int.
        g.gemeindedefault = static_cast<int>(int64At(q, 1));
        g.name = textAt(q, 2);
        g.ort = optTextAt(q, 3);
        g.strasse = optTextAt(q, 4);
        g.arbeitgebernummer = optTextAt(q, 5);
        g.personalnummer = optTextAt(q, 6);
        g.km = optTextAt(q, 7);
        g.email = optTextAt(q, 8);
        g.telefon = optTextAt(q, 9);
        g.mobilfunk = optTextAt(q, 10);
        g.taetigseit = optInt64At(q, 11);
        g.taetigals = optTextAt(q, 12);
        g.vereinbarung = optTextAt(q, 13);
        g.bemerkung = optTextAt(q, 14);
        g.sonstiges = optTextAt(q, 15);
        g.gemeindeBenutzer = optInt64At(q, 16);
        return g;
    }

    // Binds the fields of table().fields from index on; returns the next free index.
    static int bindFields(Sql::Statement &q, int index, const Gemeinde &g)
    {
        using SqlValues::bind;
        bind(q, index++, g.gemeindedefault);
        bind(q, index++, g.name);
        bind(q, index++, g.ort);
        bind(q, index++, g.strasse);
        bind(q, index++, g.arbeitgebernummer);
        bind(q, index++, g.personalnummer);
        bind(q, index++, g.km);
        bind(q, index++, g.email);
        bind(q, index++, g.telefon);
        bind(q, index++, g.mobilfunk);
        bind(q, index++, g.taetigseit);
        bind(q, index++, g.taetigals);
        bind(q, index++, g.vereinbarung);
        bind(q, index++, g.bemerkung);
        bind(q, index++, g.sonstiges);
        bind(q, index++, g.gemeindeBenutzer);
        return index;
    }
};

// The wrapper is built afresh for each call from the DAO it is given, so it holds no state between
// calls.
MasterDataDao<GemeindeRows> rowsOf(const GemeindeDao &dao)
{
    return MasterDataDao<GemeindeRows>(dao);
}

}  // namespace

QList<Gemeinde> GemeindeDao::getAll()
{
    return rowsOf(*this).getAll();
}

std::optional<Gemeinde> GemeindeDao::getById(qint64 id)
{
    return rowsOf(*this).getById(id);
}

qint64 GemeindeDao::insert(const Gemeinde &g)
{
    return rowsOf(*this).insert(g);
}

int GemeindeDao::updateRecord(const Gemeinde &g)
{
    return rowsOf(*this).updateRecord(g);
}

bool GemeindeDao::setDefault(qint64 id, bool on)
{
    return rowsOf(*this).setOnlyDefault(id, on);
}

void GemeindeDao::resetAllDefaults()
{
    rowsOf(*this).resetAllDefaults();
}

QMap<QString, int> GemeindeDao::countDienste(qint64 id)
{
    return rowsOf(*this).countDienste(id);
}

bool GemeindeDao::deleteCascade(qint64 id)
{
    return rowsOf(*this).deleteCascade(id);
}

int GemeindeDao::count()
{
    return rowsOf(*this).count();
}

int GemeindeDao::countForOwner(qint64 owner)
{
    return rowsOf(*this).countForOwner(owner);
}

QList<RowMap> GemeindeDao::getGemeindenFuerBenutzerExport(qint64 benutzerId, bool includeExtraFields)
{
    // A failed read gives an empty list, which the caller cannot tell from a musician without
    // services.
    return dbGuard(
        [&] {
            // Keys are matched to the selected columns by position alone, so this list and the
            // SELECT below have to change together.
            static const QStringList baseKeys{QStringLiteral("name"), QStringLiteral("gemeinde_id"),
                                              QStringLiteral("vereinbarung")};
            // "GemeindeName" takes column 3, where the statement selects g.name a second time; the
            // extended row thus carries the name under two keys. The six extra keys cover columns
            // 3 to 8.
            static const QStringList extraKeys{QStringLiteral("GemeindeName"),      QStringLiteral("gemeindedefault"),
                                               QStringLiteral("taetigseit"),        QStringLiteral("km"),
                                               QStringLiteral("arbeitgebernummer"), QStringLiteral("personalnummer")};
            QString sql = QStringLiteral("SELECT g.name, g.gemeinde_id, g.vereinbarung");
            // The extra columns are appended after the three base columns, which keeps gemeinde_id
            // at column 1 in both forms.
            if (includeExtraFields)
                sql += QStringLiteral(
                    ", g.name, g.gemeindedefault, g.taetigseit, g.km, g.arbeitgebernummer, "
                    "g.personalnummer");
            // The inner join leaves out employers for whom this musician has no service and
            // repeats an employer once per service. The owner condition names d.owner_id, so it is
            // the service's owner that limits the rows, not the employer's.
            sql += QStringLiteral(
                       " FROM gemeinde_table g INNER JOIN dienste_table d ON d.gemeinde_id = g.gemeinde_id"
                       " WHERE d.benutzer_id = ?") +
                   ownerCondition(QStringLiteral("d.owner_id")) + entryOrder(m_db.connection());
            Sql::Statement q(m_db.connection(), sql);
            int i = 1;
            // The musician's placeholder stands before the owner condition in the text, so it has
            // to be bound first; the owner is bound only when one is set.
            SqlValues::bind(q, i++, benutzerId);
            SqlValues::bindIfPresent(q, i, m_ownerId);

            const QStringList keys = includeExtraFields ? baseKeys + extraKeys : baseKeys;

            // One entry per employer, in the order of its first service in the join.
            QList<RowMap> result;
            // Repeats are dropped here and not in SQL, so the service order decides the employer
            // order: services for employers 5, 2, 5, 7 give the entries 5, 2, 7.
            QSet<qint64> seen;
            while (q.executeStep()) {
                // Employers are told apart by their key, so two with the same name both stay in
                // the list.
                const qint64 gemeindeId = SqlValues::int64At(q, 1);
                if (seen.contains(gemeindeId))
                    continue;
                seen.insert(gemeindeId);
                QVariantList values;
                values.reserve(keys.size());
                // The loop runs over the keys, reading three columns in the short form and nine in
                // the extended one, so each value lands at the index of its key.
                for (int c = 0; c < keys.size(); ++c)
                    values.append(SqlValues::variantAt(q, c));
                result.append(RowMap(keys, std::move(values)));
            }
            return result;
        },
        [] { return QList<RowMap>(); });
}
