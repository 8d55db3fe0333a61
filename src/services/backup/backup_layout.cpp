/*
 * Builds the fixed description of the backup's tables that drives the import: names, value kinds,
 * fallbacks, references and checks. tables() runs build() once; build() assembles each table from
 * the small helper functions and passes it through finish(), which looks up the positions of owner
 * and id. BackupRowImport uses the one column order for its SQL, its parameters and the row's
 * values. Texts are held as views, so what they point at must last as long as the process.
 */
#include "services/backup/backup_layout.h"

#include <string>

#include "database/tables.h"

namespace BackupLayout {

namespace {

using K = ValueKind;

// Typed as 64-bit so that DefaultValue takes its integer alternative; the fallback of a Real
// column is written as a double instead, such as 0.0.
constexpr std::int64_t kNo = 0;
constexpr std::int64_t kYes = 1;

Rule required()
{
    return {RuleKind::Required};
}
// Accepts 1 to kMaxId. A missing id passes as well and, having no fallback, is bound as null.
Rule positiveInt()
{
    return {RuleKind::PositiveInt};
}
Rule intOrNull()
{
    return {RuleKind::IntOrNull};
}
Rule numOrNull()
{
    return {RuleKind::NumOrNull};
}
// The limit counts UTF-16 units, not bytes. The rule looks at strings only; a number in a text
// column passes it and is refused when the column is bound.
Rule maxLen(int limit)
{
    return {RuleKind::MaxLen, limit};
}

// For a member with the same name in the file and the database. Without a fallback the variant
// stays at monostate, and a missing member becomes null.
Column col(std::string_view name, ValueKind kind, DefaultValue fallback = {})
{
    return Column{name, name, kind, fallback, {}};
}

constexpr std::string_view kBenutzer = "benutzer_table";

// For an id that points into another table. The two names are given apart because they can differ,
// as benutzerId and benutzer_id do in Einstellungen. The target is the SQL table name under which
// the importer looks up foreign ids. There is no fallback, so a missing reference is stored as
// null.
Column ref(std::string_view member, std::string_view column, std::string_view target)
{
    return Column{member, column, K::Integer, {}, target};
}

// Needs columns to be filled, because both positions are searched there; for Einstellungen the id
// is at 0 and owner_id at 2. Every table must list owner_id, since the importer addresses the row
// with ownerIndex directly.
Table finish(Table table)
{
    table.ownerIndex = table.indexOf(kOwnerMember);
    table.idIndex = table.indexOf(table.idMember);
    return table;
}

// The default address of the update server, kept for the life of the process.
std::string_view defaultUpdateUrl()
{
    // DefaultValue keeps only a view, so a temporary string would leave it dangling. The
    // std::string also supplies the terminating zero, which matters because the importer binds a
    // fallback text by its data() pointer alone.
    static const std::string url = Tables::defaultUpdateUrl().toStdString();
    return url;
}

// A table comes after those its ref columns name, so that referenced rows are inserted first. Each
// rule must spell its member as in columns, because the importer turns the name into a row
// position.
QList<Table> build()
{
    const std::string_view empty = "";
    QList<Table> all;

    // benutzer_default and owner_id have no rule; their type is checked when they are bound. Where
    // a member has two rules, the first to fail is the one reported.
    all.append(finish(Table{"Benutzer",
                            "benutzer_table",
                            "benutzer_id",
                            {col("benutzer_id", K::Integer),
                             col("benutzer_default", K::Integer, kNo),
                             col("owner_id", K::Integer),
                             col("vorname", K::Text, empty),
                             col("nachname", K::Text, empty),
                             col("name", K::Text, empty),
                             col("strasse", K::Text),
                             col("ort", K::Text),
                             col("geburtsdatum", K::Integer),
                             col("pruefung", K::Text, std::string_view("ohne Prüfung")),
                             col("pruefungsjahr", K::Integer),
                             col("stufe", K::Integer),
                             col("berufstart", K::Integer),
                             col("organist", K::Integer, kYes),
                             col("chorleiter", K::Integer, kNo),
                             col("telefon", K::Text, empty),
                             col("email", K::Text),
                             col("stundenSatz", K::Real),
                             col("wochenarbeitszeit", K::Real),
                             col("bemerkung", K::Text),
                             col("sonstiges", K::Text)},
                            {{"benutzer_id", {positiveInt()}},
                             {"name", {required(), maxLen(200)}},
                             {"vorname", {maxLen(200)}},
                             {"nachname", {maxLen(200)}},
                             {"strasse", {maxLen(300)}},
                             {"ort", {maxLen(200)}},
                             {"geburtsdatum", {intOrNull()}},
                             {"pruefung", {maxLen(100)}},
                             {"pruefungsjahr", {intOrNull()}},
                             {"stufe", {intOrNull()}},
                             {"berufstart", {intOrNull()}},
                             {"organist", {intOrNull()}},
                             {"chorleiter", {intOrNull()}},
                             {"telefon", {maxLen(50)}},
                             {"email", {maxLen(254)}},
                             {"stundenSatz", {numOrNull()}},
                             {"wochenarbeitszeit", {numOrNull()}},
                             {"bemerkung", {maxLen(2000)}},
                             {"sonstiges", {maxLen(2000)}}}}));

    // As a reference, gemeinde_benutzer is also held to kMaxId by its IntOrNull rule; taetigseit,
    // a plain integer, is not.
    all.append(finish(
        Table{"Gemeinde",
              "gemeinde_table",
              "gemeinde_id",
              {col("gemeinde_id", K::Integer), col("gemeindedefault", K::Integer, kNo), col("owner_id", K::Integer),
               col("name", K::Text, empty), col("ort", K::Text), col("strasse", K::Text),
               col("arbeitgebernummer", K::Text), col("personalnummer", K::Text), col("km", K::Text),
               col("email", K::Text), col("telefon", K::Text), col("mobilfunk", K::Text), col("taetigseit", K::Integer),
               col("taetigals", K::Text), col("vereinbarung", K::Text), col("bemerkung", K::Text),
               col("sonstiges", K::Text), ref("gemeinde_benutzer", "gemeinde_benutzer", kBenutzer)},
              {{"gemeinde_id", {positiveInt()}},
               {"name", {required(), maxLen(200)}},
               {"ort", {maxLen(200)}},
               {"strasse", {maxLen(300)}},
               {"arbeitgebernummer", {maxLen(50)}},
               {"personalnummer", {maxLen(50)}},
               {"km", {maxLen(20)}},
               {"email", {maxLen(254)}},
               {"telefon", {maxLen(50)}},
               {"mobilfunk", {maxLen(50)}},
               {"taetigseit", {intOrNull()}},
               {"taetigals", {maxLen(200)}},
               {"vereinbarung", {maxLen(200)}},
               {"bemerkung", {maxLen(2000)}},
               {"sonstiges", {maxLen(2000)}},
               {"gemeinde_benutzer", {intOrNull()}}}}));

    // A stundenFaktor written as 1 is accepted too: NumOrNull takes whole numbers, and the value
    // is bound as 1.0.
    all.append(
        finish(Table{"EntgeltTabelle",
                     "entgelt_tabelle_table",
                     "entgelt_id",
                     {col("entgelt_id", K::Integer), col("owner_id", K::Integer), col("gruppe", K::Text, empty),
                      col("artDesDienstes", K::Text), col("stundenFaktor", K::Real), col("backgroundcolor", K::Integer),
                      col("textcolor", K::Integer), col("entgeltDefault", K::Integer, kNo)},
                     {{"entgelt_id", {positiveInt()}},
                      {"gruppe", {required(), maxLen(10)}},
                      {"artDesDienstes", {maxLen(200)}},
                      {"stundenFaktor", {numOrNull()}},
                      {"backgroundcolor", {intOrNull()}},
                      {"textcolor", {intOrNull()}}}}));

    // Members without a rule, such as scrollToEnd or kmAb, still have to match their kind when
    // they are bound.
    all.append(finish(
        Table{"Einstellungen",
              "einstellungen_table",
              "einstellungen_id",
              {col("einstellungen_id", K::Integer), ref("benutzerId", "benutzer_id", kBenutzer),
               col("owner_id", K::Integer), col("datumVorauswahl", K::Integer), col("vonZeitVorauswahl", K::Integer),
               col("bisZeitVorauswahl", K::Integer), col("langEintragPunktMittig", K::Integer),
               col("scrollToEnd", K::Integer), col("kmFilterAktiv", K::Integer, kNo), col("kmAb", K::Real, 0.0),
               col("kmBis", K::Real, 0.0), col("themeMode", K::Integer, std::int64_t(2)),
               col("updateModus", K::Integer, kNo), col("updateUrl", K::Text, defaultUpdateUrl())},
              {{"einstellungen_id", {positiveInt()}},
               {"benutzerId", {intOrNull()}},
               {"datumVorauswahl", {intOrNull()}},
               {"vonZeitVorauswahl", {intOrNull()}},
               {"bisZeitVorauswahl", {intOrNull()}},
               {"updateUrl", {maxLen(500)}}}}));

    // Stands last because its rows point into three of the tables above.
    all.append(finish(Table{
        "Dienste",
        "dienste_table",
        "dienste_id",
        {col("dienste_id", K::Integer), col("owner_id", K::Integer), ref("benutzer_id", "benutzer_id", kBenutzer),
         ref("gemeinde_id", "gemeinde_id", "gemeinde_table"), ref("entgelt_id", "entgelt_id", "entgelt_tabelle_table"),
         col("datum_von", K::Integer), col("datum_bis", K::Integer), col("stundenGenau", K::Integer),
         col("km", K::Text), col("bemerkung", K::Text)},
        {{"dienste_id", {positiveInt()}},
         {"benutzer_id", {intOrNull()}},
         {"gemeinde_id", {intOrNull()}},
         {"entgelt_id", {intOrNull()}},
         {"datum_von", {intOrNull()}},
         {"datum_bis", {intOrNull()}},
         {"stundenGenau", {intOrNull()}},
         {"km", {maxLen(20)}},
         {"bemerkung", {maxLen(2000)}}}}));
    return all;
}

}  // namespace

// Compares names exactly, case included: "benutzerid" does not find benutzerId.
int Table::indexOf(std::string_view member) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].member == member)
            return i;
    }
    return -1;
}

const QList<Table> &tables()
{
    // Built on the first call, even if several threads make it at once, and constant from then on,
    // so pointers into it stay valid; BackupRowImport keeps such pointers to the rules.
    static const QList<Table> all = build();
    return all;
}

}  // namespace BackupLayout
