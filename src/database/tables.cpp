/*
 * Holds the database schema as data and turns it into SQL. Each table is a function-local static,
 * built on the first call and shared by reference afterwards, so the pointers in the list of
 * tables stay valid while the program runs. The column strings feed the plain CREATE statement,
 * the one worded for a connection's engine, and the lookup of a single column. That lookup relies
 * on their common form: quoted name, one space, definition.
 */
#include "database/tables.h"

#include <stdexcept>

#include "database/sql/sql_connection.h"

namespace {

// Gives "email" TEXT NULL for email and TEXT NULL. The definition is read as UTF-8 because a
// default may hold an umlaut, as 'ohne Prüfung' does; the name is read as Latin-1 and should stay
// ASCII.
QString col(const char *name, const char *definition)
{
    return QStringLiteral("\"%1\" %2").arg(QLatin1String(name), QString::fromUtf8(definition));
}

}  // namespace

QString TableDescriptor::createStatement() const
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)").arg(name, columns.join(QStringLiteral(", ")));
}

QString TableDescriptor::createStatement(const Sql::Connection &connection) const
{
    QStringList definitions;
    // The stored definitions are in SQLite's terms. The connection may reword each one for its
    // engine; SqliteConnection hands it back unchanged.
    for (const QString &c : columns)
        definitions.append(connection.columnDefinition(c));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(connection.quoteIdentifier(name), definitions.join(QStringLiteral(", ")));
}

QString TableDescriptor::columnDefinition(const QString &column) const
{
    // The closing quote and the space belong to the prefix, so asking for pruefung cannot return
    // pruefungsjahr. The comparison is case-sensitive: stundensatz does not find stundenSatz.
    const QString prefix = QStringLiteral("\"%1\" ").arg(column);
    for (const QString &c : columns) {
        if (c.startsWith(prefix))
            return c;
    }
    // An unknown column is a mistake in the calling code; throwing keeps an empty definition from
    // reaching an ALTER TABLE.
    throw std::logic_error("unknown column " + column.toStdString() + " of " + name.toStdString());
}

QString Tables::defaultUpdateUrl()
{
    // The text is placed between single quotes in a column default, so it must not contain an
    // apostrophe. A change here reaches only newly created tables or columns; existing rows keep
    // their value.
    return QStringLiteral("https://updates.vestra-dienst.de/");
}

const TableDescriptor &Tables::appUserTable()
{
    // SQLite cannot add a UNIQUE or PRIMARY KEY column with ALTER TABLE, so user_id and email can
    // only come from the CREATE statement.
    static const TableDescriptor t{
        QStringLiteral("app_user_table"),
        {col("user_id", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"), col("email", "TEXT NOT NULL UNIQUE"),
         col("display_name", "TEXT NULL"), col("password_hash", "TEXT NOT NULL"), col("role", "TEXT NOT NULL"),
         col("is_active", "INTEGER NOT NULL DEFAULT 1"), col("created_at", "INTEGER NOT NULL"),
         col("last_login", "INTEGER NULL")}};
    return t;
}

const TableDescriptor &Tables::benutzerTable()
{
    // An insert must supply vorname, nachname and name, which are NOT NULL without a default. A
    // NOT NULL column added later needs a default, as organist and telefon have, or SQLite refuses
    // to add it.
    static const TableDescriptor t{QStringLiteral("benutzer_table"),
                                   {col("benutzer_id", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"),
                                    col("benutzer_default", "INTEGER NOT NULL DEFAULT 0"),
                                    col("vorname", "TEXT NOT NULL"),
                                    col("nachname", "TEXT NOT NULL"),
                                    col("name", "TEXT NOT NULL"),
                                    col("strasse", "TEXT NULL"),
                                    col("ort", "TEXT NULL"),
                                    col("geburtsdatum", "INTEGER NULL"),
                                    col("pruefung", "TEXT NOT NULL DEFAULT 'ohne Prüfung'"),
                                    col("pruefungsjahr", "INTEGER NULL"),
                                    col("stufe", "INTEGER NULL"),
                                    col("berufstart", "INTEGER NULL"),
                                    col("organist", "INTEGER NOT NULL DEFAULT 1"),
                                    col("chorleiter", "INTEGER NOT NULL DEFAULT 0"),
                                    col("telefon", "TEXT NOT NULL DEFAULT ''"),
                                    col("email", "TEXT NULL"),
                                    col("stundenSatz", "REAL NULL"),
                                    col("wochenarbeitszeit", "REAL NULL"),
                                    col("bemerkung", "TEXT NULL"),
                                    col("sonstiges", "TEXT NULL"),
                                    col("owner_id", "INTEGER NULL")}};
    return t;
}

const TableDescriptor &Tables::entgeltTabelleTable()
{
    // gruppe is the one value an insert has to supply; the others are nullable, generated or have
    // a default.
    static const TableDescriptor t{
        QStringLiteral("entgelt_tabelle_table"),
        {col("entgelt_id", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"), col("gruppe", "TEXT NOT NULL"),
         col("artDesDienstes", "TEXT NULL"), col("stundenFaktor", "REAL NULL"), col("backgroundcolor", "INTEGER NULL"),
         col("textcolor", "INTEGER NULL"), col("entgeltDefault", "INTEGER NOT NULL DEFAULT 0"),
         col("owner_id", "INTEGER NULL")}};
    return t;
}

const TableDescriptor &Tables::gemeindeTable()
{
    // km is text here and in dienste_table, while kmAb and kmBis in the settings are REAL: as text
    // "10" sorts before "9", so comparing needs a conversion.
    static const TableDescriptor t{
        QStringLiteral("gemeinde_table"),
        {col("gemeinde_id", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"),
         col("gemeindedefault", "INTEGER NOT NULL DEFAULT 0"), col("name", "TEXT NOT NULL"), col("ort", "TEXT NULL"),
         col("strasse", "TEXT NULL"), col("arbeitgebernummer", "TEXT NULL"), col("personalnummer", "TEXT NULL"),
         col("km", "TEXT NULL"), col("email", "TEXT NULL"), col("telefon", "TEXT NULL"), col("mobilfunk", "TEXT NULL"),
         col("taetigseit", "INTEGER NULL"), col("taetigals", "TEXT NULL"), col("vereinbarung", "TEXT NULL"),
         col("bemerkung", "TEXT NULL"), col("sonstiges", "TEXT NULL"), col("gemeinde_benutzer", "INTEGER NULL"),
         col("owner_id", "INTEGER NULL")}};
    return t;
}

const TableDescriptor &Tables::einstellungenTable()
{
    // updateUrl is assembled without col() because its default comes from a function; it keeps the
    // same quoted form, so columnDefinition still finds it.
    static const TableDescriptor t{
        QStringLiteral("einstellungen_table"),
        {col("einstellungen_id", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"), col("benutzer_id", "INTEGER NULL"),
         col("datumVorauswahl", "INTEGER NULL"), col("vonZeitVorauswahl", "INTEGER NULL"),
         col("bisZeitVorauswahl", "INTEGER NULL"), col("langEintragPunktMittig", "INTEGER NULL"),
         col("scrollToEnd", "INTEGER NULL"), col("kmFilterAktiv", "INTEGER NOT NULL DEFAULT 0"),
         col("kmAb", "REAL NOT NULL DEFAULT 0.0"), col("kmBis", "REAL NOT NULL DEFAULT 0.0"),
         col("themeMode", "INTEGER NOT NULL DEFAULT 2"), col("updateModus", "INTEGER NOT NULL DEFAULT 0"),
         QStringLiteral("\"updateUrl\" TEXT NOT NULL DEFAULT '%1'").arg(Tables::defaultUpdateUrl()),
         col("dienstEndeNutzeStartDatum", "INTEGER NOT NULL DEFAULT 1"), col("owner_id", "INTEGER NULL")}};
    return t;
}

const TableDescriptor &Tables::diensteTable()
{
    // The ids of user, employer and pay entry are plain nullable integers without a foreign key:
    // the database does not stop them from pointing to a deleted row.
    static const TableDescriptor t{
        QStringLiteral("dienste_table"),
        {col("dienste_id", "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"), col("benutzer_id", "INTEGER NULL"),
         col("gemeinde_id", "INTEGER NULL"), col("entgelt_id", "INTEGER NULL"), col("datum_von", "INTEGER NULL"),
         col("datum_bis", "INTEGER NULL"), col("stundenGenau", "INTEGER NULL"), col("km", "TEXT NULL"),
         col("bemerkung", "TEXT NULL"), col("owner_id", "INTEGER NULL")}};
    return t;
}

QList<const TableDescriptor *> Tables::all()
{
    // A new table must be entered here as well, or code that walks this list passes it by.
    return {&appUserTable(),  &benutzerTable(),      &entgeltTabelleTable(),
            &gemeindeTable(), &einstellungenTable(), &diensteTable()};
}

QString Tables::einstellungenUniqueIndex()
{
    // Allows one settings row per user: a second row with benutzer_id 5 fails, while several rows
    // with NULL are accepted, since NULLs count as distinct. Creating the index fails if
    // duplicates already exist.
    return QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS \"einstellungen_table_benutzer_id_unique\" ON "
        "\"einstellungen_table\"(\"benutzer_id\")");
}
