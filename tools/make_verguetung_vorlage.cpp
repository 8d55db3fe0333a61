// Writes the program's remuneration template ("verguetung_vorlage.xlsx") at build time. The
// remuneration export copies its one sheet once per employer and fills the cells the export knows
// (names, dates, counts, travel, formulas); everything else on the form (labels, headers, the
// factors and the 100 % reference the formulas read, number formats) comes from here.
//
// What the export relies on:
//  - one sheet "Tabelle1", first and active; no drawings, comments, printer settings, sheet-scoped
//    names, formulas or calculation chain;
//  - every cell that is to get a border exists with a style of its own, blank ones included (the
//    form draws no borders itself: the export adds them);
//  - C23, C24, C29 to C32 hold the hour factors of their rows and B35 the services of a 100 %
//    position (never 0, the percentages divide by it);
//  - the number formats of the cells the export writes;
//  - row 25 empty, row 26 the header of the rehearsal table.
//
// Usage: make_verguetung_vorlage <output file>

#include <xlsxwriter.h>

#include <cstdio>
#include <ctime>
#include <initializer_list>

#include "services/export/excel_formate.h"

namespace {

// A fixed creation time: the file has the same bytes after every build.
constexpr std::time_t kErstellt = 1784160000;  // 16 July 2026 00:00 UTC

struct Formate
{
    lxw_format *titel;
    lxw_format *untertitel;
    lxw_format *abschnitt;
    lxw_format *kopf;
    lxw_format *kopfZahl;
    lxw_format *beschriftung;
    lxw_format *text;
    lxw_format *datum;
    lxw_format *stunden;
    lxw_format *euro;
    lxw_format *ganzzahl;
    lxw_format *eineStelle;
    lxw_format *faktor;
    lxw_format *leer;
    lxw_format *hinweis;
};

lxw_format *zellformat(lxw_workbook *wb, const char *zahlenformat = nullptr)
{
    // Vertically centred: this gives every cell of the form a style of its own, distinct from the
    // workbook's default style, so that the export's border pass reaches blank cells too.
    lxw_format *f = workbook_add_format(wb);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (zahlenformat)
        format_set_num_format(f, zahlenformat);
    return f;
}

Formate formate(lxw_workbook *wb)
{
    Formate f{};
    f.titel = workbook_add_format(wb);
    format_set_bold(f.titel);
    format_set_font_size(f.titel, 14);
    f.untertitel = workbook_add_format(wb);
    format_set_italic(f.untertitel);
    format_set_font_color(f.untertitel, 0x595959);
    f.abschnitt = workbook_add_format(wb);
    format_set_bold(f.abschnitt);
    format_set_font_size(f.abschnitt, 12);
    f.kopf = zellformat(wb);
    format_set_bold(f.kopf);
    format_set_bg_color(f.kopf, 0xE7E6E6);
    f.kopfZahl = zellformat(wb);
    format_set_bold(f.kopfZahl);
    format_set_bg_color(f.kopfZahl, 0xE7E6E6);
    format_set_align(f.kopfZahl, LXW_ALIGN_CENTER);
    f.beschriftung = zellformat(wb);
    format_set_text_wrap(f.beschriftung);
    f.text = zellformat(wb, ExcelFormate::kText);
    f.datum = zellformat(wb, ExcelFormate::kDatum);
    format_set_align(f.datum, LXW_ALIGN_LEFT);
    f.stunden = zellformat(wb, ExcelFormate::kStunden);
    f.euro = zellformat(wb, ExcelFormate::kEuro);
    format_set_align(f.euro, LXW_ALIGN_LEFT);
    f.ganzzahl = zellformat(wb, ExcelFormate::kGanzzahl);
    f.eineStelle = zellformat(wb, ExcelFormate::kEineStelle);
    f.faktor = zellformat(wb, ExcelFormate::kStunden);
    format_set_font_color(f.faktor, 0x595959);
    f.leer = zellformat(wb);
    f.hinweis = workbook_add_format(wb);
    format_set_italic(f.hinweis);
    format_set_font_color(f.hinweis, 0x595959);
    return f;
}

bool ok(lxw_error fehler, const char *was)
{
    if (fehler == LXW_NO_ERROR)
        return true;
    std::fprintf(stderr, "make_verguetung_vorlage: %s: %s\n", was, lxw_strerror(fehler));
    return false;
}

// Rows and columns counted from 1, as on the form.
struct Blatt
{
    lxw_worksheet *ws;
    bool gut = true;

    void text(int zeile, int spalte, const char *wert, lxw_format *format)
    {
        gut = ok(worksheet_write_string(ws, zeile - 1, spalte - 1, wert, format), "Text") && gut;
    }
    void zahl(int zeile, int spalte, double wert, lxw_format *format)
    {
        gut = ok(worksheet_write_number(ws, zeile - 1, spalte - 1, wert, format), "Zahl") && gut;
    }
    void leer(int zeile, int spalte, lxw_format *format)
    {
        gut = ok(worksheet_write_blank(ws, zeile - 1, spalte - 1, format), "leere Zelle") && gut;
    }
    void hoehe(int zeile, double punkte)
    {
        gut = ok(worksheet_set_row(ws, zeile - 1, punkte, nullptr), "Zeilenhöhe") && gut;
    }
};

void tabellenKopf(Blatt &b, int zeile, const char *erste, const Formate &f)
{
    b.text(zeile, 1, erste, f.kopf);
    b.text(zeile, 2, "Anzahl", f.kopfZahl);
    b.text(zeile, 3, "Faktor", f.kopfZahl);
    b.text(zeile, 4, "Stunden", f.kopfZahl);
}

// One row of a counting table: the label, the count the export writes, and either the hour
// factor with the hours the export computes, or nothing for rows without a factor on this form.
void zaehlZeile(Blatt &b, int zeile, const char *beschriftung, double faktor, const Formate &f)
{
    b.text(zeile, 1, beschriftung, f.beschriftung);
    b.leer(zeile, 2, f.ganzzahl);
    if (faktor > 0) {
        b.zahl(zeile, 3, faktor, f.faktor);
        b.leer(zeile, 4, f.stunden);
    } else {
        b.leer(zeile, 3, f.leer);
        b.leer(zeile, 4, f.leer);
    }
}

bool schreibeFormular(lxw_worksheet *ws, const Formate &f)
{
    Blatt b{ws};
    bool gut = ok(worksheet_set_column(ws, 0, 0, 40, nullptr), "Spaltenbreite") &&
               ok(worksheet_set_column(ws, 1, 1, 16, nullptr), "Spaltenbreite") &&
               ok(worksheet_set_column(ws, 2, 2, 26, nullptr), "Spaltenbreite") &&
               ok(worksheet_set_column(ws, 3, 3, 14, nullptr), "Spaltenbreite");

    b.text(1, 1, "Meldung kirchenmusikalischer Dienste zur Vergütung", f.titel);
    b.hoehe(1, 21);
    b.text(2, 1, "Muster der Verwaltungsstelle Quellfurt", f.untertitel);

    // 1. Dienstgeber and person: a label in A, the value in B.
    b.text(4, 1, "1. Dienstgeber und Person", f.abschnitt);
    struct Angabe
    {
        const char *beschriftung;
        lxw_format *format;
    };
    const Angabe angaben[] = {
        {"Dienstgeber / Kirchengemeinde", f.text},       // B5
        {"Arbeitgebernummer", f.text},                   // B6
        {"Personalnummer", f.text},                      // B7
        {"Nachname", f.text},                            // B8
        {"Vorname", f.text},                             // B9
        {"Geburtsdatum", f.datum},                       // B10
        {"Beginn der Berufstätigkeit", f.datum},         // B11
        {"Datum der Meldung", f.datum},                  // B12
        {"Prüfung", f.text},                             // B13
        {"Eingruppierung ab", f.datum},                  // B14
        {"Wöchentliche Arbeitszeit (Std.)", f.stunden},  // B15
        {"Stundensatz", f.euro},                         // B16
    };
    int zeile = 5;
    for (const Angabe &a : angaben) {
        b.text(zeile, 1, a.beschriftung, f.beschriftung);
        b.leer(zeile, 2, a.format);
        ++zeile;
    }

    // 2. Services by pay group (groups A and B have no hour factor on this form).
    b.text(18, 1, "2. Gottesdienste und Amtshandlungen", f.abschnitt);
    b.text(19, 1, "Anzahl der Dienste im Meldezeitraum", f.hinweis);
    tabellenKopf(b, 20, "Gruppe", f);
    zaehlZeile(b, 21, "Gruppe A", 0, f);
    zaehlZeile(b, 22, "Gruppe B", 0, f);
    zaehlZeile(b, 23, "Gruppe C", 2.0, f);
    zaehlZeile(b, 24, "Gruppe D", 1.5, f);

    // 3. Choir direction by rehearsal length; row 25 stays empty between the two tables.
    tabellenKopf(b, 26, "Chorleitung (Proben)", f);
    zaehlZeile(b, 27, "Vokalchor mind. 90 Min.", 0, f);
    zaehlZeile(b, 28, "Vokalchor mind. 60 Min.", 0, f);
    zaehlZeile(b, 29, "Vokalchor weniger als 60 Min.", 2.0, f);
    zaehlZeile(b, 30, "Instrumentalchor mind. 90 Min.", 2.5, f);
    zaehlZeile(b, 31, "Instrumentalchor mind. 60 Min.", 2.0, f);
    zaehlZeile(b, 32, "Instrumentalchor weniger als 60 Min.", 1.5, f);

    // 4. The reference of a full position and what the form does not count yet.
    b.text(34, 1, "3. Bezugsgröße und Sonstiges", f.abschnitt);
    b.text(35, 1, "Dienste im Jahr für 100 % Beschäftigung", f.beschriftung);
    b.zahl(35, 2, 52, f.ganzzahl);
    b.text(37, 1, "Mehrarbeit bei Kasualien (Std.)", f.beschriftung);
    b.leer(37, 2, f.stunden);
    b.text(39, 1, "Bemerkungen", f.beschriftung);
    b.leer(39, 2, f.text);
    b.leer(39, 3, f.text);
    b.leer(39, 4, f.text);
    b.text(41, 1, "Abwesenheit", f.kopf);
    b.text(41, 2, "von", f.kopfZahl);
    b.text(41, 3, "bis", f.kopfZahl);
    b.text(42, 1, "Urlaub", f.beschriftung);
    b.leer(42, 2, f.datum);
    b.leer(42, 3, f.datum);

    // 5. Travel: the export writes the distance after the tax-free part in B47.
    b.text(44, 1, "4. Fahrtkosten", f.kopf);
    b.leer(44, 2, f.kopf);
    b.text(45, 1, "Fahrten im Meldezeitraum", f.beschriftung);
    b.leer(45, 2, f.ganzzahl);
    b.text(46, 1, "Kilometerpauschale", f.beschriftung);
    b.leer(46, 2, f.euro);
    b.text(47, 1, "Entfernung in km (einfach, nach Freibetrag)", f.beschriftung);
    b.leer(47, 2, f.eineStelle);
    b.text(48, 1, "Erstattungsbetrag", f.beschriftung);
    b.leer(48, 2, f.euro);

    // 6. Signatures, on rows high enough to sign in.
    b.text(50, 1, "5. Bestätigung", f.abschnitt);
    b.text(51, 1, "Ort, Datum", f.beschriftung);
    b.leer(51, 2, f.text);
    b.text(52, 1, "Unterschrift Kirchenmusiker/in", f.beschriftung);
    b.leer(52, 2, f.text);
    b.text(53, 1, "Unterschrift und Stempel Dienstgeber", f.beschriftung);
    b.leer(53, 2, f.text);
    for (int z = 51; z <= 53; ++z)
        b.hoehe(z, 30);

    // 7. The share of a full position, computed by the export's formulas in D57 to D59.
    b.text(56, 3, "Beschäftigungsumfang", f.kopf);
    b.text(56, 4, "in %", f.kopfZahl);
    b.text(57, 3, "Gottesdienste (Gruppen A–D)", f.beschriftung);
    b.leer(57, 4, f.eineStelle);
    b.text(58, 3, "Vokalchorleitung", f.beschriftung);
    b.leer(58, 4, f.eineStelle);
    b.text(59, 3, "Instrumentalchorleitung", f.beschriftung);
    b.leer(59, 4, f.eineStelle);

    // A4 portrait, one page wide.
    worksheet_set_paper(ws, 9);
    worksheet_set_portrait(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_margins(ws, 0.6, 0.6, 0.7, 0.7);
    worksheet_activate(ws);
    return gut && b.gut;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_verguetung_vorlage <output file>\n");
        return 2;
    }
    lxw_workbook *wb = workbook_new(argv[1]);
    if (!wb) {
        std::fprintf(stderr, "make_verguetung_vorlage: cannot create %s\n", argv[1]);
        return 1;
    }
    lxw_doc_properties props{};
    props.title = const_cast<char *>("Vergütungsmeldung");
    props.author = const_cast<char *>("Vestra-Dienst");
    props.created = kErstellt;
    bool gut = ok(workbook_set_properties(wb, &props), "Eigenschaften");

    lxw_worksheet *ws = workbook_add_worksheet(wb, "Tabelle1");
    if (!ws) {
        std::fprintf(stderr, "make_verguetung_vorlage: cannot add the sheet\n");
        workbook_close(wb);
        return 1;
    }
    gut = schreibeFormular(ws, formate(wb)) && gut;
    gut = ok(workbook_close(wb), "Speichern") && gut;
    return gut ? 0 : 1;
}
