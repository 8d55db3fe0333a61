/*
 * Builds the list workbook in a temporary folder and returns its bytes. build creates the workbook
 * and the shared formats, then lets schreibeBlatt fill one sheet per employer through a
 * Blattschreiber. The library's error codes become exceptions on the way, and build closes the
 * workbook before it passes one on. The file is complete only after workbook_close, so it is read
 * back after that. Formulas are stored together with results computed here, because libxlsxwriter
 * does not calculate.
 */
#include "services/export/excel_export_workbook.h"


#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>

#include "services/dienste/dienst_zeit_text.h"
#include "services/export/abrechnungs_werte.h"
#include "services/export/excel_formate.h"
#include "services/export/sheet_names.h"
#include "services/export/xlsxwriter_api.h"

namespace {

// libxlsxwriter formats numbers with the C library's LC_NUMERIC: under a German locale it would
// write "12,5" and column widths with a comma, which spreadsheets misread. The program keeps "C";
// this guard makes sure of it for the time of one workbook.
class CNumerik
{
public:
    CNumerik()
    {
        // With a null pointer setlocale only reports the current setting. The answer is copied
        // into m_vorher before the next call, since that call may overwrite the text it points to.
        const char *jetzt = std::setlocale(LC_NUMERIC, nullptr);
        if (jetzt && std::strcmp(jetzt, "C") != 0) {
            m_vorher = jetzt;
            std::setlocale(LC_NUMERIC, "C");
        }
    }
    ~CNumerik()
    {
        // An empty m_vorher means that "C" was already set and there is nothing to restore.
        if (!m_vorher.empty())
            std::setlocale(LC_NUMERIC, m_vorher.c_str());
    }
    // A copy would restore the locale a second time, possibly while the workbook is still being
    // written.
    CNumerik(const CNumerik &) = delete;
    CNumerik &operator=(const CNumerik &) = delete;

private:
    std::string m_vorher;
};

[[noreturn]] void fehler(const QString &was, lxw_error code)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(was, QString::fromUtf8(XlsxwriterApi::get().lxw_strerror(code))).toStdString());
}

// Turns a failed library call into an exception; was names the step for the message.
void pruefe(lxw_error code, const char *was)
{
    if (code != LXW_NO_ERROR)
        fehler(QString::fromUtf8(was), code);
}

// The formats belong to the workbook, which frees them in workbook_close, so the pointers are
// valid only until then. All sheets of one workbook share them.
struct Formate
{
    lxw_format *grau;
    lxw_format *grauMitte;
    lxw_format *stunden;
    lxw_format *euro;
    lxw_format *datum;
    lxw_format *adresse;
};

// One sheet, rows and columns counted from 1 as on the printed sheet. Empty cells are never
// written, so that a long text runs over its empty neighbours.
class Blattschreiber
{
public:
    explicit Blattschreiber(lxw_worksheet *ws) : m_ws(ws) {}

    void text(int zeile, int spalte, const QString &wert, lxw_format *format = nullptr)
    {
        // An empty text with a format still goes to the library, so that the cell gets its fill or
        // alignment.
        if (wert.isEmpty() && !format)
            return;
        const QByteArray utf8 = wert.toUtf8();
        // The library counts rows and columns from 0, hence the minus 1 here and in the methods
        // below.
        pruefe(XlsxwriterApi::get().worksheet_write_string(m_ws, zeile - 1, spalte - 1, utf8.constData(), format), "Text");
    }
    void zahl(int zeile, int spalte, double wert, lxw_format *format = nullptr)
    {
        pruefe(XlsxwriterApi::get().worksheet_write_number(m_ws, zeile - 1, spalte - 1, wert, format), "Zahl");
    }
    void datum(int zeile, int spalte, const QDate &tag, lxw_format *format)
    {
        // The braces set the time of day to zero, so the cell holds a whole day.
        lxw_datetime wert{};
        wert.year = tag.year();
        wert.month = tag.month();
        wert.day = tag.day();
        pruefe(XlsxwriterApi::get().worksheet_write_datetime(m_ws, zeile - 1, spalte - 1, &wert, format), "Datum");
    }
    // ergebnis is stored beside the formula and is what a viewer shows that does not recalculate.
    // It must therefore be worked out from the same values the formula refers to.
    void formel(int zeile, int spalte, const QString &formel, double ergebnis, lxw_format *format)
    {
        const QByteArray utf8 = formel.toUtf8();
        pruefe(XlsxwriterApi::get().worksheet_write_formula_num(m_ws, zeile - 1, spalte - 1, utf8.constData(), format, ergebnis), "Formel");
    }
    void verbinden(int vonZeile, int vonSpalte, int bisZeile, int bisSpalte, const QString &wert, lxw_format *format)
    {
        const QByteArray utf8 = wert.toUtf8();
        pruefe(XlsxwriterApi::get().worksheet_merge_range(m_ws, vonZeile - 1, vonSpalte - 1, bisZeile - 1, bisSpalte - 1, utf8.constData(),
                                     format),
               "Zellen verbinden");
    }
    void breite(int spalte, double zeichen)
    {
        // First and last column are the same, so only this one column changes.
        pruefe(XlsxwriterApi::get().worksheet_set_column(m_ws, spalte - 1, spalte - 1, zeichen, nullptr), "Spaltenbreite");
    }

private:
    lxw_worksheet *m_ws;
};

constexpr int kSpalteA = 1, kSpalteC = 3, kSpalteD = 4, kSpalteE = 5, kSpalteF = 6, kSpalteG = 7;

// The rows below the header move with the number of services n. With n = 3 the services take rows
// 12 to 14, the total row 15, the signature captions row 17, the lines row 20 and the texts under
// them row 21.
void schreibeBlatt(lxw_worksheet *ws, const Formate &f, const ExcelExportWorkbook::Kopf &kopf,
                   const ExcelExportWorkbook::Blatt &blatt)
{
    Blattschreiber b(ws);
    // A missing hourly rate counts as 0: G5 then shows 0 and the values of all services are 0.
    const double satz = kopf.stundenSatz.value_or(0.0);

    // Header: rows 1 to 11. The address block A1:C3 is written last as one merged cell.
    b.verbinden(1, kSpalteE, 1, kSpalteG, QStringLiteral("Organistenabrechnung für:"), f.grau);
    b.text(2, kSpalteF, QStringLiteral("Jahr:"), f.grau);
    b.zahl(2, kSpalteG, kopf.jahr);
    b.text(3, kSpalteF, QStringLiteral("Monat:"), f.grau);
    b.text(4, kSpalteF, QStringLiteral("Tarifgruppe:"), f.grau);
    b.text(4, kSpalteG, kopf.pruefung);
    b.text(5, kSpalteA, blatt.gemeindeName);
    b.text(5, kSpalteF, QStringLiteral("Stundensatz:"), f.grau);
    // The value formulas of the service rows refer to G5, so the rate has to stay in this cell.
    b.zahl(5, kSpalteG, satz, f.euro);
    b.text(6, kSpalteF, QStringLiteral("Kilometersatz:"), f.grau);
    b.text(8, kSpalteA, QStringLiteral("Besondere Vereinbarungen:"));
    b.text(9, kSpalteA, blatt.vereinbarung);
    const QStringList kopfzeile{
        QStringLiteral("Datum"),     QStringLiteral("Ort"),     QStringLiteral("Art des Gottesdienstes"),
        QStringLiteral("Anmerkung"), QStringLiteral("Stunden"), QStringLiteral("Wert"),
        QStringLiteral("km"),        QStringLiteral("Wert")};
    // The list counts from 0 and the columns from 1: "Datum" goes to column A, the second "Wert"
    // to column H.
    for (int spalte = 0; spalte < kopfzeile.size(); ++spalte)
        b.text(11, spalte + 1, kopfzeile.at(spalte));

    // One row per service from row 12 on.
    const int n = static_cast<int>(blatt.dienste.size());
    // The local date of each start, with the zone read once for the whole sheet.
    DienstZeitText::readZone();
    // When DienstZeitText gives no date, Qt's own conversion to local time supplies it, so a
    // service with a start always gets a date.
    const auto lokalesDatum = [](qint64 ms) {
        const std::optional<QDate> datum = DienstZeitText::localDate(ms);
        return datum ? *datum : QDateTime::fromMSecsSinceEpoch(ms).date();
    };
    // Collected alongside the formulas: summe becomes the stored result of the total, werte
    // decides the width of column F.
    double summe = 0;
    QList<double> werte;
    werte.reserve(n);
    for (int i = 0; i < n; ++i) {
        const RowMap &dienst = blatt.dienste.at(i);
        const int zeile = 12 + i;
        const QVariant beginn = dienst.value(QStringLiteral("datum_von"));
        // A service without a start leaves its date cell unwritten but keeps its row.
        if (beginn.isValid() && !beginn.isNull())
            b.datum(zeile, kSpalteA, lokalesDatum(beginn.toLongLong()), f.datum);
        const QVariant art = dienst.value(QStringLiteral("Dienstart"));
        // The separator stands even when one side is missing: group "C" without a kind of service
        // gives "C | ".
        b.text(zeile, kSpalteC,
               dienst.value(QStringLiteral("gruppe")).toString() + QStringLiteral(" | ") +
                   (art.isNull() ? QString() : art.toString()));
        const double faktor = AbrechnungsWerte::stunden(dienst.value(QStringLiteral("stundenFaktor")));
        const double wert = AbrechnungsWerte::verguetung(faktor, satz);
        b.zahl(zeile, kSpalteE, faktor);
        // The hours are in column E of the same row. In row 12, 2.5 hours at a rate of 20 give
        // "=E12*G5" with the stored result 50.
        b.formel(zeile, kSpalteF, QStringLiteral("=E%1*G5").arg(zeile), wert, f.euro);
        summe += faktor;
        werte << wert;
        // Kilometres as typed: empty is 0, "12,5" is 12.5, and a text that is no number stays text.
        const AbrechnungsWerte::Kilometer km = AbrechnungsWerte::kilometer(dienst.value(QStringLiteral("km")));
        if (km.zahl)
            b.zahl(zeile, kSpalteG, *km.zahl);
        else
            b.text(zeile, kSpalteG, km.text);
    }

    // The total of hours; without services its range would include its own cell.
    const int summenZeile = 12 + n;
    b.text(summenZeile, kSpalteD, QStringLiteral("Summe:"), f.grauMitte);
    // With three services the total stands in E15 and reads "=SUM(E12:E14)". Without any, row 12
    // is itself the total row, so a plain 0 goes there.
    if (n > 0)
        b.formel(summenZeile, kSpalteE, QStringLiteral("=SUM(E12:E%1)").arg(11 + n), summe, f.stunden);
    else
        b.zahl(summenZeile, kSpalteE, 0, f.stunden);

    b.breite(1, 11.5);
    b.breite(2, 4.5);
    b.breite(3, 21.5);
    // Wide enough for the header "Anmerkung", which the hours beside it would otherwise cut.
    b.breite(kSpalteD, 11.0);
    // Column F holds the labels of the header as well as the amounts, so both take part in the
    // width. The labels listed here have to match those written above.
    b.breite(kSpalteF, ExcelExportWorkbook::spaltenbreiteF(
                           {QStringLiteral("Jahr:"), QStringLiteral("Monat:"), QStringLiteral("Tarifgruppe:"),
                            QStringLiteral("Stundensatz:"), QStringLiteral("Kilometersatz:"), QStringLiteral("Wert")},
                           werte));
    b.breite(kSpalteG, 10.0);

    b.text(14 + n, kSpalteA, QStringLiteral("Für die Richtigkeit:"));
    b.text(14 + n, kSpalteD, QStringLiteral("Zur Zahlung angewiesen:"));
    const QString linie(41, QLatin1Char('_'));
    b.text(17 + n, kSpalteA, linie);
    b.text(17 + n, kSpalteD, linie);
    b.text(18 + n, kSpalteA, QStringLiteral("Unterschrift Organist/Organistin"));
    b.text(18 + n, kSpalteD, QStringLiteral("Unterschrift Pfarrer/Pfarrerin"));

    // The line breaks show only because f.adresse has text wrapping switched on. An empty part of
    // the address keeps its line, so the others do not move up.
    b.verbinden(1, kSpalteA, 3, kSpalteC, kopf.name + QLatin1Char('\n') + kopf.strasse + QLatin1Char('\n') + kopf.ort,
                f.adresse);

    // A4 portrait, one page wide.
    XlsxwriterApi::get().worksheet_set_paper(ws, 9);
    XlsxwriterApi::get().worksheet_set_portrait(ws);
    // One page wide; the 0 leaves the number of pages downwards open, so a long list continues on
    // further pages.
    XlsxwriterApi::get().worksheet_fit_to_pages(ws, 1, 0);
}

}  // namespace

QString ExcelExportWorkbook::euroText(double betrag)
{
    // The locale is named explicitly, so the text and its length do not depend on the system's
    // language.
    return QLocale(QLocale::German, QLocale::Germany).toString(betrag, 'f', 2) + QStringLiteral(" €");
}

// Takes the longest text in characters plus one, but at least 8.43. "Kilometersatz:" has 14
// characters and gives 15; "1.234,50 €" has 10 and does not widen the column further.
double ExcelExportWorkbook::spaltenbreiteF(const QStringList &texte, const QList<double> &betraege)
{
    qsizetype laengste = 0;
    for (const QString &t : texte)
        laengste = std::max(laengste, t.size());
    for (const double betrag : betraege)
        laengste = std::max(laengste, euroText(betrag).size());
    // One character of room, as a spreadsheet's own fitting leaves.
    return std::max(8.43, static_cast<double>(laengste) + 1.0);
}

// Calls for at least one sheet and throws before anything is created when there is none.
QByteArray ExcelExportWorkbook::build(const Kopf &kopf, const QList<Blatt> &blaetter)
{
    if (blaetter.isEmpty())
        throw std::runtime_error("Es wurde kein Dienstgeber ausgewählt.");
    // libxlsxwriter writes only files: into a folder of our own, read back, then removed.
    QTemporaryDir ordner;
    if (!ordner.isValid())
        throw std::runtime_error(QStringLiteral("Kein temporärer Ordner: %1").arg(ordner.errorString()).toStdString());
    const QString pfad = QDir(ordner.path()).filePath(QStringLiteral("vestra_dienst.xlsx"));
    const QByteArray pfad8 = QDir::toNativeSeparators(pfad).toLocal8Bit();
    // The library's own temporary files go into the same folder and disappear with it.
    QByteArray tmp8 = QDir::toNativeSeparators(ordner.path()).toLocal8Bit();

    // Stands before the workbook is created and lasts until build returns, because workbook_close
    // still formats numbers while it writes the sheets.
    const CNumerik numerik;
    lxw_workbook_options optionen{};
    optionen.tmpdir = tmp8.data();
    lxw_workbook *wb = XlsxwriterApi::get().workbook_new_opt(pfad8.constData(), &optionen);
    if (!wb)
        throw std::runtime_error("Arbeitsmappe kann nicht angelegt werden.");
    // Only the filling is inside the try block. The final workbook_close stays outside, so that an
    // error it reports does not lead to closing the workbook twice.
    try {
        Formate f{};
        f.grau = XlsxwriterApi::get().workbook_add_format(wb);
        XlsxwriterApi::get().format_set_bg_color(f.grau, 0xC0C0C0);
        f.grauMitte = XlsxwriterApi::get().workbook_add_format(wb);
        XlsxwriterApi::get().format_set_bg_color(f.grauMitte, 0xC0C0C0);
        XlsxwriterApi::get().format_set_align(f.grauMitte, LXW_ALIGN_CENTER);
        f.stunden = XlsxwriterApi::get().workbook_add_format(wb);
        XlsxwriterApi::get().format_set_num_format(f.stunden, ExcelFormate::kStunden);
        f.euro = XlsxwriterApi::get().workbook_add_format(wb);
        XlsxwriterApi::get().format_set_num_format(f.euro, ExcelFormate::kEuro);
        f.datum = XlsxwriterApi::get().workbook_add_format(wb);
        XlsxwriterApi::get().format_set_num_format(f.datum, ExcelFormate::kDatum);
        f.adresse = XlsxwriterApi::get().workbook_add_format(wb);
        XlsxwriterApi::get().format_set_text_wrap(f.adresse);
        XlsxwriterApi::get().format_set_align(f.adresse, LXW_ALIGN_VERTICAL_TOP);

        QStringList namen;
        for (const Blatt &blatt : blaetter) {
            // namen holds the names given so far, so two employers whose names shorten to the same
            // text still get different sheets.
            const QString name =
                SheetNames::eindeutig(SheetNames::listenblatt(blatt.gemeindeName, blatt.nummer), namen);
            namen << name;
            lxw_worksheet *ws = XlsxwriterApi::get().workbook_add_worksheet(wb, name.toUtf8().constData());
            if (!ws)
                throw std::runtime_error(
                    QStringLiteral("Blatt „%1“ kann nicht angelegt werden.").arg(name).toStdString());
            schreibeBlatt(ws, f, kopf, blatt);
        }
    } catch (...) {
        // Closing also releases the workbook's memory. Its return code is ignored here, so that
        // the first error is the one the caller sees.
        XlsxwriterApi::get().workbook_close(wb);
        throw;
    }
    pruefe(XlsxwriterApi::get().workbook_close(wb), "Arbeitsmappe speichern");

    // Declared after the folder and so destroyed before it: the file is closed by the time the
    // folder is removed, which Windows needs for deleting.
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Arbeitsmappe kann nicht gelesen werden: %1").arg(datei.errorString()).toStdString());
    return datei.readAll();
}
