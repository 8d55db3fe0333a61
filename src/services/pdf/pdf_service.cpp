/*
 * Turns the services of one musician into a PDF with one form per selected parish and offers it
 * for saving. createContent runs the whole path: formulare reads the rows through the DAOs into
 * plain QuellfurtFormular values, buildPdf paints them with a PdfPageFlow, infoSetzen sends the
 * bytes through the qpdf module, and speichern hands them to the file dialog. Painting needs no
 * database, because texts, counts and placeholders are settled in formulare beforehand. Failures
 * while building the PDF travel as exceptions up to createContent, which turns them into a
 * PdfExportErgebnis; speichern does the same for failures while saving.
 */
#include "services/pdf/pdf_service.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QXmlStreamWriter>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "core/bibliothek.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/entgelt_dao.h"
#include "models/date_number.h"
#include "platform/core/i_file_dialogs.h"
#include "services/pdf/pdf_info_modul.h"
#include "vars_und_consts.h"
#include "widgets/pdf/pdf_bausteine.h"
#include "widgets/pdf/pdf_fonts.h"
#include "widgets/pdf/pdf_page_flow.h"
#include "widgets/pdf/pdf_stack_block.h"

namespace {

// Printed in place of a missing count, so that it can be written in by hand.
const QString kFehlt = QStringLiteral("__________");
const QString kKeinDatum(12, QLatin1Char(' '));
// In points: kRand is the left and right margin, kRandOben serves for both top and bottom.
constexpr qreal kRand = 63;
constexpr qreal kRandOben = 30;

// The rehearsal rows of sections 2 and 3: group and hour factor, longest first.
constexpr double kChorFaktoren[] = {3.0, 2.5, 2.0};
// The index of a factor is the index of its row on the form. The two tables differ: 2.5 is the
// second row for choirs but the first for instruments.
constexpr double kInstrumentalFaktoren[] = {2.5, 2.0, 1.5};

// A missing key and a database NULL both read as an empty text, which the form treats as "not
// given".
QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Gives no value for NULL and for text that is not a number, so that callers can tell both from a
// real 0.
std::optional<qint64> ganzzahl(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> kommazahl(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString datumMitPunkt(const QVariant &value)
{
    return DateNumber::toDisplay(ganzzahl(value));
}

// Prints without leading zeros, for example 3.5.2024; an open end of the period leaves blanks in
// the sentence.
QString grenze(const std::optional<QDateTime> &zeit)
{
    return zeit ? zeit->toString(QStringLiteral("d.M.yyyy")) : kKeinDatum;
}

// An open end stays without a value; a 0 would mean the start of 1970 to the queries.
std::optional<qint64> millisekunden(const std::optional<QDateTime> &zeit)
{
    return zeit ? std::optional<qint64>(zeit->toMSecsSinceEpoch()) : std::nullopt;
}

QString anzahlOderLinie(int anzahl)
{
    return anzahl > 0 ? QString::number(anzahl) : kFehlt;
}

// Exact comparison works because the table values, multiples of 0.5, have exact binary forms. A
// factor in between, such as 2.25, gives -1 and the caller counts the service as not covered by
// the form.
int probenZeile(const double (&faktoren)[3], double faktor)
{
    for (int i = 0; i < 3; ++i) {
        if (faktor == faktoren[i])
            return i;
    }
    return -1;
}

// Control characters, tabs and line breaks included, become spaces. XML forbids most of them, and
// a NUL would cut the text short where it is passed on as a C string.
QString ohneSteuerzeichen(QString s)
{
    for (QChar &c : s) {
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    }
    return s;
}

}  // namespace

// Packs the musician into the row shape that formulare and autor read by key, so a renamed key has
// to change there too. Unset optional fields become invalid variants, which text, ganzzahl and
// kommazahl treat as missing.
RowMap PdfService::benutzerMap(const Benutzer &b)
{
    const auto optional = [](const auto &value) { return value ? QVariant(*value) : QVariant(); };
    RowMap map;
    map.insert(QStringLiteral("name"), b.name);
    map.insert(QStringLiteral("strasse"), optional(b.strasse));
    map.insert(QStringLiteral("ort"), optional(b.ort));
    map.insert(QStringLiteral("benutzer_id"), optional(b.benutzerId));
    map.insert(QStringLiteral("pruefung"), b.pruefung);
    map.insert(QStringLiteral("stundenSatz"), optional(b.stundenSatz));
    map.insert(QStringLiteral("vorname"), b.vorname);
    map.insert(QStringLiteral("nachname"), b.nachname);
    map.insert(QStringLiteral("organist"), b.organist);
    map.insert(QStringLiteral("chorleiter"), b.chorleiter);
    map.insert(QStringLiteral("berufstart"), optional(b.berufstart));
    return map;
}

// Returns the distance with a leading blank and a decimal comma, or a line to write on. With the
// filter active and limits of 10 and 50, "12.5" prints as " 12,5" while "5" gives the line;
// without an active filter the number is not checked.
QString PdfService::kmText(const QVariant &km, const std::optional<Einstellungen> &einstellungen)
{
    const QString getippt = text(km);
    // The employer form stores a decimal comma ("12,5") as typed; a point reads the same.
    bool ok = false;
    double zahl = QString(getippt).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Text that is no number counts as 0 and so falls below the filter's lower limit, which has to
    // be positive.
    if (!ok)
        zahl = 0;
    bool zeigen = true;
    if (einstellungen && einstellungen->kmFilterAktiv == 1) {
        const auto &ab = einstellungen->kmAb;
        const auto &bis = einstellungen->kmBis;
        // An active filter needs both limits, positive and in ascending order; otherwise no
        // distance is shown. The limits themselves belong to the range.
        zeigen = ab && bis && *ab > 0 && *bis > 0 && *ab < *bis && *ab <= zahl && zahl <= *bis;
    }
    // An empty entry would leave no line to write the distance on.
    if (zeigen && !getippt.trimmed().isEmpty())
        return QLatin1Char(' ') + QString(getippt).replace(QLatin1Char('.'), QLatin1Char(','));
    return QStringLiteral("_____");
}

QString PdfService::mehrdauerText(double stundenFaktor, double minimum)
{
    // Rounded first, so that 2.2 - 1.5 prints 0,7 and not the binary remainder 0,7000000000000002.
    const double mehr = std::round((stundenFaktor - minimum) * 10000.0) / 10000.0;
    // A tiny negative difference rounds to minus zero, which would print with a sign; the
    // comparison replaces it by plain zero. The format 'f' keeps exponents out of the text.
    QString s = QString::number(mehr == 0 ? 0.0 : mehr, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')))
        s += QStringLiteral(".0");
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Uses "surname, first name" when both parts are known. With either one missing it falls back to
// the full name, so that no stray comma is printed.
QString PdfService::nameAufFormular(const RowMap &zeile)
{
    const QString vorname = text(zeile.value(QStringLiteral("vorname")));
    const QString nachname = text(zeile.value(QStringLiteral("nachname")));
    if (vorname.isEmpty() || nachname.isEmpty())
        return text(zeile.value(QStringLiteral("NutzerName")));
    return nachname + QStringLiteral(", ") + vorname;
}

// The same text goes into the Info dictionary and the XMP packet, which keeps the two descriptions
// of the document in agreement.
QString PdfService::hersteller()
{
    return VarsUndConsts::programmUndVersion();
}

// Fills what is the same for every form into a template once, then copies it for each selected
// parish and adds that parish's data and counts. The selection is matched by position with
// excelGemeindeList, so both have to keep the same order. Returns an empty list when no parish is
// selected or the musician has no id.
QList<QuellfurtFormular> PdfService::formulare(const PdfQuellfurtDaten &daten, DiensteDao &diensteDao,
                                               EntgeltDao &entgeltDao)
{
    // With an empty list value(0) yields an empty row, so the fields below turn out empty instead
    // of the access failing.
    const RowMap dienst = daten.excelList.value(0);
    const RowMap benutzer = daten.excelBenutzerList.value(0);
    const std::optional<qint64> benutzerId = ganzzahl(benutzer.value(QStringLiteral("benutzer_id")));
    const std::optional<qint64> ab = millisekunden(daten.exportAb);
    const std::optional<qint64> bis = millisekunden(daten.exportBis);

    QuellfurtFormular vorlage;
    vorlage.name = nameAufFormular(dienst);
    vorlage.strasse = text(dienst.value(QStringLiteral("NutzerStrasse")));
    vorlage.ort = text(dienst.value(QStringLiteral("NutzerOrt")));
    // A missing value compares unequal to 1, which leaves the box unticked.
    vorlage.organist = ganzzahl(benutzer.value(QStringLiteral("organist"))) == 1;
    vorlage.chorleiter = ganzzahl(benutzer.value(QStringLiteral("chorleiter"))) == 1;
    vorlage.berufstart = datumMitPunkt(benutzer.value(QStringLiteral("berufstart")));
    vorlage.pruefung = text(benutzer.value(QStringLiteral("pruefung")));
    vorlage.pruefungsdatum = datumMitPunkt(dienst.value(QStringLiteral("pruefungsjahr")));
    vorlage.von = grenze(daten.exportAb);
    vorlage.bis = grenze(daten.exportBis);

    QList<QuellfurtFormular> result;
    // Without a musician there is nobody whose services could be counted.
    if (!benutzerId)
        return result;
    // Without a stored minimum the threshold is 0, and each D service with a positive factor is
    // then listed with its full factor.
    const double minimumD = entgeltDao.getMinStundenFaktorFuerGruppe().value_or(0.0);
    for (qsizetype i = 0; i < daten.excelGemeindeList.size(); ++i) {
        // A parish without an entry in the selection counts as not selected.
        if (!daten.ausgewaehlteGemeinden.value(i, false))
            continue;
        const RowMap &gemeinde = daten.excelGemeindeList.at(i);
        const qint64 gemeindeId = ganzzahl(gemeinde.value(QStringLiteral("gemeinde_id"))).value_or(-1);

        QuellfurtFormular f = vorlage;
        f.gemeindeName = text(gemeinde.value(QStringLiteral("name")));
        f.taetigSeit = datumMitPunkt(gemeinde.value(QStringLiteral("taetigseit")));
        f.kmText = kmText(gemeinde.value(QStringLiteral("km")), daten.einstellungen);
        const QVariant vereinbarung = gemeinde.value(QStringLiteral("vereinbarung"));
        // NULL leaves the field unset and prints no paragraph at all, whereas an empty text still
        // adds an empty one.
        if (!vereinbarung.isNull() && vereinbarung.isValid())
            f.vereinbarung = vereinbarung.toString();

        // Positions 0 to 3 stand for groups A to D. A group for which the query returns no row
        // keeps its line to write on.
        f.gruppen = QStringList(4, kFehlt);
        const QList<RowMap> anzahlen =
            diensteDao.getDiensteCountByGruppe(ab, *benutzerId, bis, gemeindeId, daten.bisAufBeginn);
        for (const RowMap &zeile : anzahlen) {
            static const QStringList kGruppen{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                              QStringLiteral("D")};
            const qsizetype g = kGruppen.indexOf(text(zeile.value(QStringLiteral("gruppe"))));
            if (g >= 0)
                f.gruppen[g] = text(zeile.value(QStringLiteral("AnzABCDid")));
        }

        int chor[3] = {0, 0, 0};
        int instrumental[3] = {0, 0, 0};
        // The counts per group carry neither factor nor date, so the single services are read as
        // well, for the same period, musician and parish.
        const QList<RowMap> dienste =
            diensteDao.getDiensteFuerGemeindeExport(ab, *benutzerId, bis, gemeindeId, false, daten.bisAufBeginn);
        for (const RowMap &zeile : dienste) {
            const QString gruppe = text(zeile.value(QStringLiteral("gruppe")));
            const std::optional<double> faktor = kommazahl(zeile.value(QStringLiteral("stundenFaktor")));
            bool erfasst = gruppe == QLatin1String("A") || gruppe == QLatin1String("B") ||
                           gruppe == QLatin1String("C") || gruppe == QLatin1String("D");
            if (faktor && gruppe == QLatin1String("V")) {
                const int z = probenZeile(kChorFaktoren, *faktor);
                if (z >= 0) {
                    ++chor[z];
                    erfasst = true;
                }
            } else if (faktor && gruppe == QLatin1String("I")) {
                const int z = probenZeile(kInstrumentalFaktoren, *faktor);
                if (z >= 0) {
                    ++instrumental[z];
                    erfasst = true;
                }
            }
            // Nothing is dropped silently: what the form has no row for is counted, and
            // createContent passes the sum on in its result.
            if (!erfasst)
                ++f.nichtErfasst;
            // Strictly greater: with a minimum of 1.5, a D service of 1.5 is not listed, while one
            // of 2.2 appears with "0,7".
            if (gruppe == QLatin1String("D") && faktor && *faktor > minimumD) {
                // A service without a start keeps its row with an empty date. Otherwise the
                // milliseconds are shown as a date in local time.
                const std::optional<qint64> von = ganzzahl(zeile.value(QStringLiteral("datum_von")));
                f.mehrdauer.append(
                    {von ? QDateTime::fromMSecsSinceEpoch(*von).toString(QStringLiteral("d.M.yyyy")) : QString(),
                     text(zeile.value(QStringLiteral("Dienstart"))), mehrdauerText(*faktor, minimumD)});
            }
        }
        // Appends in the order of the factor tables, which is also the order of the descriptions
        // in formularSetzen. A count of 0 prints as a line, not as "0".
        for (int z = 0; z < 3; ++z) {
            f.chorproben.append(anzahlOderLinie(chor[z]));
            f.instrumentalproben.append(anzahlOderLinie(instrumental[z]));
        }
        result.append(f);
    }
    return result;
}

// Adds the blocks of one form to the flow from top to bottom, so the order of the calls is the
// order on paper. Each block is handed over with std::move, which leaves the local pointer null; a
// block has to be complete before it is added. Lists are read by fixed position: f.gruppen needs
// four entries, and neither rehearsal list may hold more than three.
void PdfService::formularSetzen(PdfPageFlow &flow, const QuellfurtFormular &f)
{
    const QFont normal = PdfFonts::font(PdfFonts::kDefaultPointSize);
    const qreal linie = 251;

    // 1. Sender
    auto absender = std::make_unique<PdfParagraph>();
    absender->addText(QStringLiteral("Absender "), PdfFonts::font(14, true))
        .addText(QStringLiteral("(KirchenmusikerIn)"), PdfFonts::font(12));
    flow.add(std::move(absender));
    flow.add(pdfAbstand(10));

    // 2. Name, street and place, each with a line to write on when it is empty.
    const QList<QPair<QString, QString>> adresse{{f.name, QStringLiteral("Name, Vorname")},
                                                 {f.strasse, QStringLiteral("Straße")},
                                                 {f.ort, QStringLiteral("Wohnort")}};
    for (const auto &[wert, beschriftung] : adresse) {
        flow.add(pdfTextLinksbuendigGross(wert));
        // The line goes between the empty value and its caption, so that the caption ends up below
        // the handwriting.
        if (wert.isEmpty())
            flow.add(pdfZeichneLinie());
        flow.add(pdfTextLinksbuendig(beschriftung));
        flow.add(pdfAbstand());
    }

    // 3. and 4.
    flow.add(pdfUeberschrift(QStringLiteral("Mitteilung über geleistete kirchenmusikalische Einsätze")));
    auto als = std::make_unique<PdfParagraph>();
    als->addText(QStringLiteral("als  "), normal);
    pdfCheckbox(*als, f.organist).addText(QStringLiteral("  OrganistIn im Nebenamt                  "), normal);
    pdfCheckbox(*als, f.chorleiter).addText(QStringLiteral("  ChorleiterIn im Nebenamt"), normal);
    flow.add(std::move(als));
    flow.add(pdfAbstand());

    // 5.
    flow.add(pdfTextLinksbuendig(QStringLiteral("ununterbrochen tätig seit ") + f.berufstart));
    flow.add(pdfAbstand());

    // 6. Exam and employment, in one frame.
    auto kasten = std::make_unique<PdfStackBlock>(true, 2);
    static const QStringList kPruefungen{QStringLiteral("D-Prüfung"), QStringLiteral("C-Prüfung"),
                                         QStringLiteral("B-Prüfung"), QStringLiteral("A-Prüfung")};
    auto pruefung = std::make_unique<PdfParagraph>();
    // Any text other than the four known exams, an empty one included, ticks this box, so exactly
    // one of the five boxes is ticked.
    pdfCheckbox(*pruefung, !kPruefungen.contains(f.pruefung)).addText(QStringLiteral("  ohne Prüfung    "), normal);
    for (qsizetype i = 0; i < kPruefungen.size(); ++i) {
        // The spacing follows each choice except the last, where it would only widen the line.
        const QString abstand = i + 1 < kPruefungen.size() ? QStringLiteral("    ") : QString();
        pdfCheckbox(*pruefung, f.pruefung == kPruefungen.at(i))
            .addText(QStringLiteral("  ") + kPruefungen.at(i) + abstand, normal);
    }
    kasten->add(std::move(pruefung));
    kasten->add(pdfAbstand());
    kasten->add(pdfTextLinksbuendig(QStringLiteral("(Zutreffendes bitte ankreuzen)")));
    kasten->add(pdfAbstand());
    auto abgelegt = std::make_unique<PdfParagraph>();
    abgelegt->addText(QStringLiteral("Abgelegt am: "), normal).addField(f.pruefungsdatum, normal, linie);
    kasten->add(std::move(abgelegt));
    kasten->add(pdfAbstand());
    auto gemeinde = std::make_unique<PdfParagraph>();
    gemeinde->addText(QStringLiteral("Ich bin bei der Kirchengemeinde "), normal);
    // An unknown parish gets a drawn field of fixed width in the middle of the sentence, a known
    // one is set as running text.
    if (f.gemeindeName.isEmpty())
        gemeinde->addField(QString(), normal, linie);
    else
        gemeinde->addText(f.gemeindeName, normal, true);
    gemeinde->addText(QStringLiteral(" seit "), normal);
    if (f.taetigSeit.isEmpty())
        gemeinde->addText(QStringLiteral("________"), normal);
    else
        gemeinde->addText(f.taetigSeit, normal, true);
    kasten->add(std::move(gemeinde));
    kasten->add(pdfAbstand());
    kasten->add(pdfTextLinksbuendig(QStringLiteral("als OrganistIn bzw. ChorleiterIn tätig.")));
    flow.add(std::move(kasten));
    flow.add(pdfAbstand(20));

    // 8. The period.
    auto zeitraum = std::make_unique<PdfStackBlock>(true, 4);
    // Open ends arrive here as twelve blanks, which leave room in the sentence to write a date.
    zeitraum->add(std::make_unique<PdfParagraph>(
        QStringLiteral("Kirchenmusikalische Dienste in der Zeit vom ") + f.von + QStringLiteral(" bis ") + f.bis,
        normal, Qt::AlignHCenter));
    flow.add(std::move(zeitraum));

    const auto abschnitt = [&flow](const QString &ueberschrift) {
        flow.add(pdfAbstand());
        flow.add(pdfUeberschrift(ueberschrift));
        flow.add(pdfAbstand());
    };
    // Needs a description for each value, since both lists are read with the same index. Gaps
    // stand between the rows only; the one after the heading comes from abschnitt.
    const auto zeilen = [&flow](const QStringList &werte, const QStringList &beschreibungen) {
        for (qsizetype i = 0; i < werte.size(); ++i) {
            if (i > 0)
                flow.add(pdfAbstand());
            flow.add(pdfDreiSpaltenTable(beschreibungen.at(i), werte.at(i)));
        }
    };

    // Sections 1 to 3: the counts.
    abschnitt(QStringLiteral("  1. Orgelspiel"));
    // The description has three lines; the line break in front of the count and of the asterisk
    // moves both down to the middle one.
    flow.add(pdfDreiSpaltenTable(QStringLiteral("Hauptgottesdienst mit Abendmahl\nHauptgottesdienst mit "
                                                "anschließendem Abendmahl\nHauptgottesdienst mit Taufe"),
                                 QStringLiteral("\n") + f.gruppen.at(0), 10, QStringLiteral("\n*")));
    flow.add(pdfAbstand());
    // Group A has its own row above because of the asterisk; mid(1) leaves B, C and D to match the
    // three descriptions.
    zeilen(f.gruppen.mid(1),
           {QStringLiteral("Hauptgottesdienst ohne Abendmahl\nAbendmahlsgottesdienst mit Beichte"),
            QStringLiteral("Predigt-, Tageszeiten-, Gebets-, Kinder- und\nSchulgottesdienst, Beichtgottesdienst "
                           "ohne Abendmahl"),
            QStringLiteral("Taufe, Trauung, Beerdigung")});
    abschnitt(QStringLiteral("  2. Leitung von Vokalchören"));
    zeilen(f.chorproben, {QStringLiteral("Chorprobe mit einer Dauer von mind. 90 Min."),
                          QStringLiteral("Chorprobe mit einer Dauer von mind. 60 Min."),
                          QStringLiteral("Chorprobe mit einer Dauer von weniger als 60 Min.")});
    abschnitt(QStringLiteral("  3. Leitung von Instrumentalchören"));
    zeilen(f.instrumentalproben, {QStringLiteral("Intrumentalprobe mit einer Dauer von mind. 90 Min."),
                                  QStringLiteral("Intrumentalprobe mit einer Dauer von mind. 60 Min."),
                                  QStringLiteral("Intrumentalprobe mit einer Dauer von weniger als 60 Min.")});

    // 4. Travel.
    abschnitt(QStringLiteral("  4. Fahrtkilometer"));
    // f.kmText holds either the distance or a line to write on; kmText has already applied the
    // filter.
    flow.add(pdfDreiSpaltenTable(QStringLiteral("Einfache Entfernung"), QStringLiteral("km"), 45, f.kmText,
                                 QStringLiteral("(Angabe nur erforderlich bei einfacher Entfernung von 10 km und "
                                                "mehr zwischen Wohnort und Einsatzort)")));

    // 5. and 6. are filled in by hand. Their lines follow the heading directly, and the gap after
    // the last line is the only one before the next heading.
    const auto handschriftlich = [&](const QString &ueberschrift, const QStringList &zeilenText) {
        flow.add(pdfUeberschrift(ueberschrift));
        for (const QString &zeile : zeilenText) {
            flow.add(pdfTextLinksbuendig(zeile));
            flow.add(pdfAbstand());
        }
    };
    // handschriftlich puts no gap before its heading, so the one after section 4 has to be added
    // here.
    flow.add(pdfAbstand());
    handschriftlich(
        QStringLiteral("  5. Fortbildung"),
        {QStringLiteral("Ich erhielt im oben genannten Zeitraum Dienstbefreiung für die Teilnahme an einer"),
         QStringLiteral("Fortbildungsveranstaltung des (Landes)Verbandes "
                        "________________________________________"),
         QStringLiteral("in der Zeit vom ____________________________ bis "
                        "________________________________")});
    handschriftlich(QStringLiteral("  6. Krankheit"),
                    {QStringLiteral("Im oben genannten Zeitraum konnte ich wegen krankheitsbedingter "
                                    "Arbeitsunfähigkeit in"),
                     QStringLiteral("der"),
                     QStringLiteral("Zeit vom _________________________ bis ______________________ meinen Dienst "
                                    "nicht ausüben.")});

    // 7. Agreements.
    flow.add(pdfUeberschrift(QStringLiteral("  7. Besondere Vereinbarungen mit der Kirchengemeinde")));
    flow.add(pdfAbstand());
    // A stored agreement is printed above the two handwriting lines, which appear in either case
    // so that something can be added by hand.
    if (f.vereinbarung)
        flow.add(pdfTextLinksbuendig(*f.vereinbarung));
    const QString unterstriche(81, QLatin1Char('_'));
    flow.add(pdfTextLinksbuendig(unterstriche));
    flow.add(pdfAbstand());
    flow.add(pdfTextLinksbuendig(unterstriche));
    flow.add(pdfAbstand());

    // 8. Extra time of baptisms, weddings and funerals.
    flow.add(pdfUeberschrift(QStringLiteral("  8. Mehrdauer Kasualien")));
    flow.add(pdfAbstand());
    flow.add(pdfAbstand());
    auto tabelle = std::make_unique<PdfTableBlock>(
        QList<PdfTableBlock::Column>{PdfTableBlock::content(), PdfTableBlock::share(), PdfTableBlock::content()}, 12);
    tabelle->setHeaderRowCount(1);
    // The second line, a single blank, makes the header row two lines high and sets it apart from
    // the entries.
    tabelle->addRow({PdfParagraph(QStringLiteral("Datum\n "), normal),
                     PdfParagraph(QStringLiteral("Kasualien"), normal),
                     PdfParagraph(QStringLiteral("Mehrdauer"), normal, Qt::AlignRight)});
    for (const QuellfurtFormular::Mehrdauer &m : f.mehrdauer)
        tabelle->addRow({PdfParagraph(m.datum, normal), PdfParagraph(m.dienstart, normal),
                         PdfParagraph(m.mehrdauer, normal, Qt::AlignRight)});
    // The signatures never stand alone on a page: the last entry moves on with them, and so does the
    // empty list with its line.
    if (f.mehrdauer.isEmpty()) {
        // With no entries the table consists of its header alone. It is stacked with the
        // handwriting line so that both move as one block.
        auto leer = std::make_unique<PdfStackBlock>();
        leer->add(std::move(tabelle));
        leer->add(pdfTextLinksbuendig(QStringLiteral("\n") + QString(80, QLatin1Char('_'))));
        // The flag belongs on the outer stack, because that is the block the flow sees, and it has
        // to be set before the stack is handed over.
        leer->setKeepWithNext(true);
        flow.add(std::move(leer));
    } else {
        tabelle->setKeepWithNext(true);
        flow.add(std::move(tabelle));
    }

    // 17. Signatures of the musician and of the parish office, kept together on one page.
    flow.add(pdfAbstand(35));
    auto unterschriften = std::make_unique<PdfStackBlock>();
    unterschriften->add(pdfDatumUnterschrift());
    unterschriften->add(pdfAbstand());
    unterschriften->add(
        std::make_unique<PdfParagraph>(QStringLiteral("Vom Pfarramt auszufüllen"), PdfFonts::font(16, true)));
    unterschriften->add(pdfAbstand());
    unterschriften->add(pdfTextLinksbuendig(QStringLiteral("Die oben genannten Angaben werden bestätigt")));
    unterschriften->add(pdfAbstand(30));
    unterschriften->add(pdfDatumUnterschrift());
    // Added as a single stack, not piece by piece: separate blocks could be split between two
    // pages.
    flow.add(std::move(unterschriften));
}

// Reads the forms first and then paints them. createContent takes the two steps separately because
// it still needs the forms afterwards.
QByteArray PdfService::buildPdf(const PdfQuellfurtDaten &daten, DiensteDao &diensteDao, EntgeltDao &entgeltDao)
{
    return buildPdf(formulare(daten, diensteDao, entgeltDao), autor(daten));
}

// Paints each form from the top of a new page and returns the bytes with author, producer and
// exact page size set. Throws std::runtime_error when painting cannot begin or end, or when the
// module reports a failure.
QByteArray PdfService::buildPdf(const QList<QuellfurtFormular> &formulare, const QString &autor)
{
    // The fonts have to be registered before formularSetzen asks for them, or Qt would substitute
    // others.
    PdfFonts::ensureLoaded();
    // Declared outside the inner block so that it outlives the writer, which writes into it until
    // the block ends.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // One unit is one point; the margins are kept by the page flow, not by the writer.
        writer.setResolution(72);
        // Set before the painter begins, because the first page is opened with the layout valid at
        // that moment.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setTitle(kTitel);
        writer.setCreator(hersteller());
        // This packet takes the place of the one Qt would generate, so title and creator have to
        // be repeated in it.
        writer.setDocumentXmpMetadata(xmpMetadaten(autor));

        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("Die PDF-Ausgabe konnte nicht begonnen werden.");
        // The writer knows A4 only in whole points (842 high); the page is set to its exact height
        // afterwards, and the content moves with it so that the top margin stays exact.
        const qreal ganzeHoehe = writer.pageLayout().fullRectPoints().height();
        // PDF measures from the bottom edge, so reducing the height later cuts at the top. With A4
        // at 841.89 points the content moves down by 842 - 841.89 = 0.11 points, exactly the strip
        // that is cut off.
        painter.translate(0, ganzeHoehe - kSeitenHoehe);
        PdfPageFlow flow(painter, writer, QSizeF(kSeitenBreite, kSeitenHoehe),
                         QMarginsF(kRand, kRandOben, kRand, kRandOben));
        for (const QuellfurtFormular &f : formulare) {
            flow.startNewPage();
            formularSetzen(flow, f);
        }
        // Has to come before painter.end(), since nothing can be painted after it.
        flow.finish();
        if (!painter.end())
            throw std::runtime_error("Die PDF-Ausgabe konnte nicht abgeschlossen werden.");
    }
    // Read only after the block has closed, when painter and writer are gone and the buffer holds
    // the complete PDF.
    return infoSetzen(buffer.data(), autor);
}

// Builds the XMP packet that repeats the document's title, author and producer as XML. The
// elements are opened and closed by hand, so every start needs its matching end in reverse order.
QByteArray PdfService::xmpMetadaten(const QString &autor)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    // An XMP packet is framed by two xpacket instructions and needs no XML declaration, which is
    // why no document start is written.
    w.writeProcessingInstruction(QStringLiteral("xpacket"),
                                 QStringLiteral("begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\""));
    w.writeStartElement(QStringLiteral("x:xmpmeta"));
    w.writeAttribute(QStringLiteral("xmlns:x"), QStringLiteral("adobe:ns:meta/"));
    w.writeStartElement(QStringLiteral("rdf:RDF"));
    w.writeAttribute(QStringLiteral("xmlns:rdf"), QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#"));
    w.writeStartElement(QStringLiteral("rdf:Description"));
    w.writeAttribute(QStringLiteral("rdf:about"), QString());
    w.writeAttribute(QStringLiteral("xmlns:dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    w.writeAttribute(QStringLiteral("xmlns:pdf"), QStringLiteral("http://ns.adobe.com/pdf/1.3/"));
    w.writeAttribute(QStringLiteral("xmlns:xmp"), QStringLiteral("http://ns.adobe.com/xap/1.0/"));

    // XMP defines the title as a set of language alternatives, with x-default as the entry for
    // readers that ask for no particular language.
    w.writeStartElement(QStringLiteral("dc:title"));
    w.writeStartElement(QStringLiteral("rdf:Alt"));
    w.writeStartElement(QStringLiteral("rdf:li"));
    w.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
    w.writeCharacters(kTitel);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    // Without an author the element is left out entirely, matching the Info dictionary, where the
    // module skips an empty author too. The creator is an ordered list in XMP, hence the Seq
    // around a single name.
    if (!autor.isEmpty()) {
        w.writeStartElement(QStringLiteral("dc:creator"));
        w.writeStartElement(QStringLiteral("rdf:Seq"));
        // Markup characters such as & are escaped by the stream writer; control characters have no
        // valid escape in XML 1.0 and are replaced beforehand.
        w.writeTextElement(QStringLiteral("rdf:li"), ohneSteuerzeichen(autor));
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeTextElement(QStringLiteral("pdf:Producer"), hersteller());
    w.writeTextElement(QStringLiteral("xmp:CreatorTool"), hersteller());
    // Taken in UTC, so the ISO text ends in Z and does not depend on the computer's time zone.
    w.writeTextElement(QStringLiteral("xmp:CreateDate"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    // Closes Description, RDF and xmpmeta; the closing instruction has to stand outside of them.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    // The "w" declares that the packet may be changed in place.
    w.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end=\"w\""));
    return xml;
}

// Returns the PDF as rewritten by the module, or throws std::runtime_error with the module's own
// message.
QByteArray PdfService::infoSetzen(const QByteArray &pdf, const QString &autor)
{
    // Qt's writer sets title and creator only; author and producer go into the Info dictionary
    // through the module, loaded with libqpdf on the first export.
    static const VestraPdfInfoSetzen setzen = [] {
        // Runs once, and the function pointer is kept for later exports. If loading throws, the
        // static stays uninitialised and the next export tries again.
        void *handle = Bibliothek::programmteil(VESTRA_PDF_INFO_MODUL);
        return reinterpret_cast<VestraPdfInfoSetzen>(
            Bibliothek::funktion(handle, VESTRA_PDF_INFO_MODUL, VESTRA_PDF_INFO_FUNKTION));
    }();
    // Receives either the finished PDF or the error text; the return value of setzen decides how
    // it is read.
    QByteArray ergebnis;
    // Captures nothing, because only then does a lambda convert to the plain function pointer the
    // module expects; the target array travels through ziel instead. The bytes are copied, as the
    // module's buffer is gone after the call.
    const auto ausgabe = [](void *ziel, const char *daten, size_t laenge) {
        *static_cast<QByteArray *>(ziel) = QByteArray(daten, static_cast<qsizetype>(laenge));
    };
    const QByteArray autorText = ohneSteuerzeichen(autor).toUtf8();
    const QByteArray herstellerText = hersteller().toUtf8();
    // The exact page size goes along in points and replaces the whole-point height the writer
    // used.
    if (setzen(pdf.constData(), static_cast<size_t>(pdf.size()), autorText.constData(), herstellerText.constData(),
               kSeitenBreite, kSeitenHoehe, ausgabe, &ergebnis) != 0)
        throw std::runtime_error(ergebnis.toStdString());
    return ergebnis;
}

// Ends in one of three ways: saved with the path in the message, cancelled with neither flag set
// here, or failed with the reason. An exception from the dialog does not reach the caller if it
// derives from std::exception.
PdfExportErgebnis PdfService::speichern(const QByteArray &pdf, IFileDialogs &fileDialogs)
{
    PdfExportErgebnis ergebnis;
    try {
        const std::optional<QString> pfad =
            fileDialogs.saveFile(kDialogTitel, kDateiname, QStringLiteral("Alle Dateien (*)"), pdf);
        // No path means that the user closed the dialog without saving, which is reported as a
        // cancellation and not as a failure.
        if (!pfad) {
            ergebnis.nachricht = kAbbruch;
            return ergebnis;
        }
        ergebnis.gespeichert = true;
        ergebnis.nachricht = QStringLiteral("PDF-Datei in ") + *pfad + QStringLiteral(" gespeichert.");
    } catch (const std::exception &e) {
        ergebnis.fehlgeschlagen = true;
        ergebnis.nachricht = kFehlgeschlagen + QString::fromUtf8(e.what());
    }
    return ergebnis;
}

// Runs the export from the rows to the saved file. Errors while building or saving come back in
// the result, whereas an exception from the queries in formulare passes through to the caller.
PdfExportErgebnis PdfService::createContent(const PdfQuellfurtDaten &daten, DiensteDao &diensteDao,
                                            EntgeltDao &entgeltDao, IFileDialogs &fileDialogs)
{
    // Kept in a variable because the forms are needed twice: for painting and for the sum of
    // uncovered services.
    const QList<QuellfurtFormular> liste = formulare(daten, diensteDao, entgeltDao);
    QByteArray pdf;
    try {
        pdf = buildPdf(liste, autor(daten));
    } catch (const std::exception &e) {
        // Returns before the save dialog opens, so the user is never asked for a place for a PDF
        // that does not exist.
        PdfExportErgebnis ergebnis;
        ergebnis.fehlgeschlagen = true;
        ergebnis.nachricht = kFehlgeschlagen + QString::fromUtf8(e.what());
        return ergebnis;
    }
    PdfExportErgebnis ergebnis = speichern(pdf, fileDialogs);
    // Set whatever the outcome of the dialog, since speichern sees only the bytes and knows
    // nothing of the forms.
    ergebnis.nichtErfasst = nichtErfasst(liste);
    return ergebnis;
}

// Takes the name from the first musician row. Without such a row it is empty, and the author is
// then left out of the metadata.
QString PdfService::autor(const PdfQuellfurtDaten &daten)
{
    return text(daten.excelBenutzerList.value(0).value(QStringLiteral("name")));
}

// Adds up the services without a row over all forms; with no forms the sum is 0.
int PdfService::nichtErfasst(const QList<QuellfurtFormular> &formulare)
{
    int summe = 0;
    for (const QuellfurtFormular &f : formulare)
        summe += f.nichtErfasst;
    return summe;
}
