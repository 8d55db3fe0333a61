/*
 * Stores musicians by describing benutzer_table once in BenutzerRows and handing the work to the
 * generic MasterDataDao. The description supplies the table's names, the key of a record, and the
 * conversion between a record and a row in both directions. The public methods build a short-lived
 * MasterDataDao from this DAO through rowsOf and forward to it. Only counting a musician's
 * services goes elsewhere, to DiensteDao. The field list, fromRow and bindFields have to agree on
 * one order.
 */
#include "database/daos/benutzer_dao.h"

#include "database/daos/dienste_dao.h"
#include "database/daos/master_data_dao.h"

namespace {

struct BenutzerRows
{
    using Record = Benutzer;

    static const MasterDataTable &table()
    {
        // The first benutzer_default names the column that carries the default mark; the second,
        // inside the list, makes it an ordinary field that is written with the others.
        static const MasterDataTable description(
            QStringLiteral("benutzer_table"), QStringLiteral("benutzer_id"), QStringLiteral("benutzer_default"),
            {QStringLiteral("benutzer_default"), QStringLiteral("vorname"), QStringLiteral("nachname"),
             QStringLiteral("name"), QStringLiteral("strasse"), QStringLiteral("ort"), QStringLiteral("geburtsdatum"),
             QStringLiteral("pruefung"), QStringLiteral("pruefungsjahr"), QStringLiteral("stufe"),
             QStringLiteral("berufstart"), QStringLiteral("organist"), QStringLiteral("chorleiter"),
             QStringLiteral("telefon"), QStringLiteral("email"), QStringLiteral("stundenSatz"),
             QStringLiteral("wochenarbeitszeit"), QStringLiteral("bemerkung"), QStringLiteral("sonstiges")},
            "more than one musician row for a single-row read", "musician to update has no key");
        return description;
    }

    static std::optional<qint64> keyOf(const Benutzer &b) { return b.benutzerId; }

    static Benutzer fromRow(const Sql::Statement &q)
    {
        using namespace SqlValues;
        Benutzer b;
        // Column 0 is the key and the listed fields follow, so a field sits one place after its
        // zero-based position in the list: stufe is entry 9 there and column 10 here. A new field
        // shifts every later number.
        b.benutzerId = optInt64At(q, 0);
        b.benutzerDefault = static_cast<int>(int64At(q, 1));
        b.vorname = textAt(q, 2);
        b.nachname = textAt(q, 3);
        b.name = textAt(q, 4);
        b.strasse = optTextAt(q, 5);
        b.ort = optTextAt(q, 6);
        b.geburtsdatum = optInt64At(q, 7);
        b.pruefung = textAt(q, 8);
        b.pruefungsjahr = optInt64At(q, 9);
        b.stufe = optInt64At(q, 10);
        b.berufstart = optInt64At(q, 11);
        b.organist = static_cast<int>(int64At(q, 12));
        b.chorleiter = static_cast<int>(int64At(q, 13));
        b.telefon = textAt(q, 14);
        b.email = optTextAt(q, 15);
        b.stundenSatz = optDoubleAt(q, 16);
        b.wochenarbeitszeit = optDoubleAt(q, 17);
        b.bemerkung = optTextAt(q, 18);
        b.sonstiges = optTextAt(q, 19);
        return b;
    }

    // Binds the fields of table().fields from index on; returns the next free index.
    static int bindFields(Sql::Statement &q, int index, const Benutzer &b)
    {
        using SqlValues::bind;
        // The key is not bound here. Called with index 1, the 19 fields take placeholders 1 to 19
        // and the method returns 20, where a caller can go on binding.
        bind(q, index++, b.benutzerDefault);
        bind(q, index++, b.vorname);
        bind(q, index++, b.nachname);
        bind(q, index++, b.name);
        bind(q, index++, b.strasse);
        bind(q, index++, b.ort);
        bind(q, index++, b.geburtsdatum);
        bind(q, index++, b.pruefung);
        bind(q, index++, b.pruefungsjahr);
        bind(q, index++, b.stufe);
        bind(q, index++, b.berufstart);
        bind(q, index++, b.organist);
        bind(q, index++, b.chorleiter);
        bind(q, index++, b.telefon);
        bind(q, index++, b.email);
        bind(q, index++, b.stundenSatz);
        bind(q, index++, b.wochenarbeitszeit);
        bind(q, index++, b.bemerkung);
        bind(q, index++, b.sonstiges);
        return index;
    }
};

// Built anew for each call from the DAO itself, so the generic code starts from the DAO's present
// state and nothing has to be kept in step between calls.
MasterDataDao<BenutzerRows> rowsOf(const BenutzerDao &dao)
{
    return MasterDataDao<BenutzerRows>(dao);
}

}  // namespace

QList<Benutzer> BenutzerDao::getAll()
{
    return rowsOf(*this).getAll();
}

std::optional<Benutzer> BenutzerDao::getById(qint64 id)
{
    return rowsOf(*this).getById(id);
}

std::optional<Benutzer> BenutzerDao::getDefault()
{
    return rowsOf(*this).getDefault();
}

qint64 BenutzerDao::insert(const Benutzer &b)
{
    return rowsOf(*this).insert(b);
}

int BenutzerDao::updateRecord(const Benutzer &b)
{
    return rowsOf(*this).updateRecord(b);
}

int BenutzerDao::countDienste(qint64 id)
{
    // The musician's services are counted where services are kept, within the same owner scope.
    DiensteDao dienste(m_db);
    // The new DiensteDao does not know this DAO's owner; without this line the count would not be
    // limited to the same owner.
    dienste.setOwnerId(m_ownerId);
    return dienste.countForBenutzer(id);
}

// The extra statement clears the employers' references before the musician's row goes, so no
// employer is left pointing at a musician that no longer exists.
bool BenutzerDao::deleteCascade(qint64 id)
{
    // Employers stay; they merely lose their link to the musician. The musician's settings row is
    // deliberately kept.
    return rowsOf(*this).deleteCascade(
        id, {QStringLiteral("UPDATE gemeinde_table SET gemeinde_benutzer = NULL WHERE gemeinde_benutzer = ?")});
}

bool BenutzerDao::setDefaultForUser(qint64 id)
{
    return setDefault(id, true);
}

bool BenutzerDao::setDefault(qint64 id, bool on)
{
    return rowsOf(*this).setOnlyDefault(id, on);
}

void BenutzerDao::resetAllDefaults()
{
    rowsOf(*this).resetAllDefaults();
}

int BenutzerDao::count()
{
    return rowsOf(*this).count();
}

int BenutzerDao::countForOwner(qint64 owner)
{
    return rowsOf(*this).countForOwner(owner);
}

QList<qint64> BenutzerDao::defaultIdsOfAccount(qint64 account)
{
    // Can yield several keys: setDefault clears marks within one owner only, so a marked row
    // without an owner can stand beside one that the account owns.
    return rowsOf(*this).defaultKeysOfAccount(account);
}
