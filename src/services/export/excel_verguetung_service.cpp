/*
 * Fills the remuneration form, one copy of the template sheet per selected employer.
 * loadCountsPerGemeinde sorts the services into counters and computeB47PerGemeinde works out the
 * kilometres; both return maps by employer id, which buildExcelBytes takes together with the
 * values of benutzerMap. It copies the template sheet, writes the cells, and only then removes the
 * template's own sheets and gives the copies their final names. The employer list and the flags
 * belong together by position and must be passed in the same order to all three.
 */
#include "services/export/excel_verguetung_service.h"

#include <QRegularExpression>
#include <stdexcept>

#include "database/daos/dienste_dao.h"
#include "services/export/sheet_names.h"
#include "services/export/xlsx_template.h"
#include "services/export/zahl_text.h"

namespace {

// A list of flags shorter than the employer list is allowed: employers past its end count as not
// selected.
bool ausgewaehlt(const QList<bool> &flags, int index)
{
    return index < flags.size() && flags.at(index);
}

// Missing values become an empty text.
QString text(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The cells of the form and the counter each one shows.
struct Zaehlzelle
{
    const char *zelle;
    const char *key;
};
// The keys must be spelled as in countKeys(); an unknown one would show 0 without any error. The
// formulas in buildExcelBytes rely on this assignment of counters to rows.
constexpr Zaehlzelle kZaehlzellen[] = {
    {"B21", "A"},     {"B22", "B"},     {"B23", "C"},     {"B24", "D"},     {"B27", "V_3_0"},
    {"B28", "V_2_5"}, {"B29", "V_2_0"}, {"B30", "I_2_5"}, {"B31", "I_2_0"}, {"B32", "I_1_5"},
};

// Hours of a row: its count times the row's factor on the form.
constexpr const char *kStundenZeilen[] = {"23", "24", "29", "30", "31", "32"};

}  // namespace

const QStringList &ExcelVerguetungService::countKeys()
{
    // A to D are also the group names of services. The others join the group with the hour factor,
    // so "V_2_5" stands for group V with the factor 2.5.
    static const QStringList keys{QStringLiteral("A"),     QStringLiteral("B"),     QStringLiteral("C"),
                                  QStringLiteral("D"),     QStringLiteral("I_2_5"), QStringLiteral("I_2_0"),
                                  QStringLiteral("I_1_5"), QStringLiteral("V_3_0"), QStringLiteral("V_2_5"),
                                  QStringLiteral("V_2_0")};
    return keys;
}

// Starts each counter at 0, so that a form without services shows zeros.
ExcelVerguetungService::Counts ExcelVerguetungService::leereCounts()
{
    Counts counts;
    for (const QString &key : countKeys())
        counts.insert(key, 0);
    return counts;
}

QVariantMap ExcelVerguetungService::benutzerMap(const Benutzer &b)
{
    // An empty optional becomes an invalid QVariant, which the readers in buildExcelBytes treat as
    // missing. A 0 or an empty text would pass for a real entry.
    const auto opt = [](const auto &value) -> QVariant { return value ? QVariant(*value) : QVariant(); };
    QVariantMap map;
    map.insert(QStringLiteral("benutzer_id"), opt(b.benutzerId));
    map.insert(QStringLiteral("name"), b.name);
    map.insert(QStringLiteral("nachname"), b.nachname);
    map.insert(QStringLiteral("strasse"), opt(b.strasse));
    map.insert(QStringLiteral("ort"), opt(b.ort));
    map.insert(QStringLiteral("geburtsdatum"), opt(b.geburtsdatum));
    map.insert(QStringLiteral("vorname"), b.vorname);
    map.insert(QStringLiteral("berufstart"), opt(b.berufstart));
    map.insert(QStringLiteral("pruefungsjahr"), opt(b.pruefungsjahr));
    map.insert(QStringLiteral("pruefung"), b.pruefung);
    map.insert(QStringLiteral("stundenSatz"), opt(b.stundenSatz));
    map.insert(QStringLiteral("wochenarbeitszeit"), opt(b.wochenarbeitszeit));
    return map;
}

// Gives an entry to each selected employer, with zeros when it has no services. Without a user or
// a user id the map stays empty, and buildExcelBytes then falls back to zeros. Services that fit
// no counter are added to nichtGezaehlt if it is given; the number is not reset here, so the
// caller sets its starting value.
QMap<qint64, ExcelVerguetungService::Counts> ExcelVerguetungService::loadCountsPerGemeinde(
    const std::optional<QVariantMap> &benutzer, const QList<RowMap> &gemeinden, const QList<bool> &flags,
    std::optional<qint64> ab, std::optional<qint64> bis, DiensteDao &dao, bool bisAufBeginn, int *nichtGezaehlt)
{
    QMap<qint64, Counts> result;
    if (!benutzer || !benutzer->value(QStringLiteral("benutzer_id")).isValid())
        return result;
    const qint64 benutzerId = benutzer->value(QStringLiteral("benutzer_id")).toLongLong();
    for (int i = 0; i < gemeinden.size(); ++i) {
        if (!ausgewaehlt(flags, i))
            continue;
        const qint64 gemeindeId = gemeinden.at(i).value(QStringLiteral("gemeinde_id")).toLongLong();
        Counts counts = leereCounts();
        const QList<RowMap> dienste =
            dao.getDiensteFuerGemeindeExport(ab, benutzerId, bis, gemeindeId, false, bisAufBeginn);
        for (const RowMap &dienst : dienste) {
            const QString gruppe = text(dienst.value(QStringLiteral("gruppe")));
            const QVariant faktorWert = dienst.value(QStringLiteral("stundenFaktor"));
            const bool hatFaktor = faktorWert.isValid() && !faktorWert.isNull();
            const double faktor = hatFaktor ? faktorWert.toDouble() : 0.0;
            QString key;
            // Groups that are counter names themselves need no look at the factor.
            if (countKeys().contains(gruppe)) {
                key = gruppe;
            } else if (gruppe == QLatin1String("I") && hatFaktor) {
                // The rehearsal length is known only through the exact factor of its pay entry.
                if (faktor == 2.5)
                    key = QStringLiteral("I_2_5");
                else if (faktor == 2.0)
                    key = QStringLiteral("I_2_0");
                else if (faktor == 1.5)
                    key = QStringLiteral("I_1_5");
            } else if (gruppe == QLatin1String("V") && hatFaktor) {
                // Comparing with == works because 3.0, 2.5 and 2.0 have exact binary values. A
                // service of group V with the factor 2.5 lands in "V_2_5" and so in B28; with 2.25
                // the key stays empty.
                if (faktor == 3.0)
                    key = QStringLiteral("V_3_0");
                else if (faktor == 2.5)
                    key = QStringLiteral("V_2_5");
                else if (faktor == 2.0)
                    key = QStringLiteral("V_2_0");
            }
            // An empty key means that no counter fits. It must not reach counts, where ++ would
            // create a new entry.
            if (!key.isEmpty())
                ++counts[key];
            else if (nichtGezaehlt)
                ++*nichtGezaehlt;
        }
        result.insert(gemeindeId, counts);
    }
    return result;
}

// The kilometres per selected employer for cell B47. A text that is no number counts as 0.
QMap<qint64, double> ExcelVerguetungService::computeB47PerGemeinde(const QList<RowMap> &gemeinden,
                                                                   const QList<bool> &flags,
                                                                   const std::optional<Einstellungen> &einstellungen)
{
    QMap<qint64, double> result;
    for (int i = 0; i < gemeinden.size(); ++i) {
        if (!ausgewaehlt(flags, i))
            continue;
        // The employer form stores kilometres as typed, a decimal comma included.
        double km = ZahlText::lesen(gemeinden.at(i).value(QStringLiteral("km"))).value_or(0.0);
        // Without settings, or with the filter switched off, the distance is taken as it is.
        if (einstellungen && einstellungen->kmFilterAktiv.value_or(0) == 1) {
            const double a = einstellungen->kmAb.value_or(0.0);
            const double b = einstellungen->kmBis.value_or(0.0);
            // Only the stretch between the two limits counts. From 20 to 50, a distance of 60
            // gives 30, 35 gives 15 and 10 gives 0. Limits that are missing, not positive or in
            // the wrong order leave the distance unchanged.
            if (a > 0 && b > 0 && a < b)
                km = std::clamp(km - a, 0.0, b - a);
        }
        result.insert(gemeinden.at(i).value(QStringLiteral("gemeinde_id")).toLongLong(), km);
    }
    return result;
}

// Reads a date written as one whole number, year first: 19850412 is 12 April 1985. Returns none
// for a missing value, for other text and for a month or day out of range.
std::optional<QDate> ExcelVerguetungService::parseYYYMMDD(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // The pattern covers the whole text, so "1985-04-12" or a decimal number is refused and not
    // read in part.
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString digits = value.toString().trimmed();
    if (!integer.match(digits).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Fails for a number too long for 64 bits, which the pattern alone would let through.
    const qint64 n = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const qint64 year = n / 10000;
    const qint64 month = (n % 10000) / 100;
    const qint64 day = n % 100;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year <= 0 || year > 9999)
        return std::nullopt;
    // A day the month does not have runs on into the next month: 20230431 becomes 1 May 2023.
    // Building the date from the 1st is what makes this work, since QDate would be invalid for 31
    // April.
    return QDate(static_cast<int>(year), static_cast<int>(month), 1).addDays(day - 1);
}

std::optional<QDate> ExcelVerguetungService::nextMonthStart(const QVariant &value)
{
    const std::optional<QDate> date = parseYYYMMDD(value);
    if (!date)
        return std::nullopt;
    // Going to the 1st before adding the month avoids short months and carries over the year:
    // 20101215 gives 1 January 2011.
    return QDate(date->year(), date->month(), 1).addMonths(1);
}

const QStringList &ExcelVerguetungService::borderCells()
{
    static const QStringList cells = [] {
        QStringList list;
        // Lists the cells row by row: "AB" from 5 to 16 gives A5, B5, A6 and so on to B16. The
        // list is built on the first call and then reused.
        const auto range = [&list](QStringView columns, int fromRow, int toRow) {
            for (int row = fromRow; row <= toRow; ++row) {
                for (const QChar column : columns)
                    list << QString(column) + QString::number(row);
            }
        };
        range(u"AB", 5, 16);
        range(u"ABCD", 20, 24);
        range(u"ABCD", 26, 32);
        list << QStringLiteral("A35") << QStringLiteral("B35") << QStringLiteral("A37") << QStringLiteral("B37");
        range(u"ABCD", 39, 39);
        range(u"ABC", 41, 42);
        range(u"AB", 44, 48);
        range(u"AB", 51, 53);
        range(u"CD", 56, 59);
        return list;
    }();
    return cells;
}

void ExcelVerguetungService::ensureBorders(XlsxTemplate &book, int sheet)
{
    for (const QString &cell : borderCells()) {
        const int style = book.cellStyle(sheet, cell);
        // Cells with style 0 or below are left alone; the others get the bordered variant of the
        // style they already have.
        if (style > 0)
            book.setCellStyle(sheet, cell, book.borderedStyle(style));
    }
}

// The order of steps matters: choose the names, copy and fill the sheets, delete the template's
// sheets, rename. The template sheet has to last until the final copy is made, and a name it
// occupies is free only after the deletion.
QByteArray ExcelVerguetungService::buildExcelBytes(const QList<bool> &flags, const QVariantMap &benutzer,
                                                   const QList<RowMap> &gemeinden, const QMap<qint64, Counts> &counts,
                                                   const QMap<qint64, double> &travel, const QByteArray &vorlage,
                                                   const QDate &heute)
{
    XlsxTemplate book = XlsxTemplate::open(vorlage);
    int t = book.defaultSheet();
    // Without a default sheet the first one serves as the template.
    if (t < 0)
        t = 0;
    // The template sheet and the spare sheets "Tabelle2" and "Tabelle3" of a template go at the
    // end; any other sheet of the template stays in front of the employers' sheets.
    QList<int> vorlagenWeg;
    QStringList bleibende;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const QString name = book.sheetNames().at(i);
        // Prepending puts the highest index first. Deleting in that order, say 2, 1, 0, does not
        // shift the sheets still to be deleted.
        if (i == t || name.compare(QLatin1String("Tabelle2"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Tabelle3"), Qt::CaseInsensitive) == 0)
            vorlagenWeg.prepend(i);
        else
            bleibende << name;
    }
    const double satz = ZahlText::lesen(benutzer.value(QStringLiteral("stundenSatz"))).value_or(0.0);

    // The names of the new sheets, in list order. While the template's own sheets are still there,
    // a copy whose name one of them has stands under a stand-in name that no final name uses.
    QList<int> indizes;
    QStringList namen;
    for (int i = 0; i < gemeinden.size(); ++i) {
        if (!ausgewaehlt(flags, i))
            continue;
        // indizes and namen grow together, so position n means the same employer in both. A new
        // name has to differ from the sheets that stay and from the names already given.
        indizes << i;
        namen << SheetNames::eindeutig(
            SheetNames::verguetungsblatt(text(gemeinden.at(i).value(QStringLiteral("name"))), i), bleibende + namen);
    }
    // Checked before the first copy, because deleting the template's sheets would otherwise leave
    // no employer's sheet.
    if (namen.isEmpty())
        throw std::runtime_error("Es wurde kein Dienstgeber ausgewählt.");
    int ersatz = 0;
    const auto vorlaeufig = [&](const QString &name) {
        if (book.sheetIndex(name) < 0)
            return name;
        QString kandidat;
        do {
            kandidat = QStringLiteral("Blatt ~%1").arg(++ersatz);
        } while (book.sheetIndex(kandidat) >= 0 || namen.contains(kandidat, Qt::CaseInsensitive));
        return kandidat;
    };

    for (int n = 0; n < indizes.size(); ++n) {
        const RowMap &gemeinde = gemeinden.at(indizes.at(n));
        const int s = book.copySheet(t, vorlaeufig(namen.at(n)));

        const qint64 gemeindeId = gemeinde.value(QStringLiteral("gemeinde_id")).toLongLong();
        // An employer missing from the maps gets zeros, not an error.
        const Counts c = counts.value(gemeindeId, leereCounts());
        const double km = travel.value(gemeindeId, 0.0);

        book.setText(s, QStringLiteral("B5"), text(gemeinde.value(QStringLiteral("name"))));
        book.setText(s, QStringLiteral("B6"), text(gemeinde.value(QStringLiteral("arbeitgebernummer"))));
        book.setText(s, QStringLiteral("B7"), text(gemeinde.value(QStringLiteral("personalnummer"))));
        book.setText(s, QStringLiteral("B8"), text(benutzer.value(QStringLiteral("nachname"))));
        book.setText(s, QStringLiteral("B9"), text(benutzer.value(QStringLiteral("vorname"))));
        // A date that cannot be read leaves the cell as the template has it. The same goes for
        // B11, B14 and B15.
        if (const auto geburt = parseYYYMMDD(benutzer.value(QStringLiteral("geburtsdatum"))))
            book.setDate(s, QStringLiteral("B10"), *geburt);
        if (const auto start = parseYYYMMDD(benutzer.value(QStringLiteral("berufstart"))))
            book.setDate(s, QStringLiteral("B11"), *start);
        book.setDate(s, QStringLiteral("B12"), heute);
        book.setText(s, QStringLiteral("B13"), text(benutzer.value(QStringLiteral("pruefung"))));
        // B14 takes the first day of the month after the examination date.
        if (const auto ab = nextMonthStart(benutzer.value(QStringLiteral("pruefungsjahr"))))
            book.setDate(s, QStringLiteral("B14"), *ab);
        if (const auto stunden = ZahlText::lesen(benutzer.value(QStringLiteral("wochenarbeitszeit"))))
            book.setNumber(s, QStringLiteral("B15"), *stunden);
        book.setNumber(s, QStringLiteral("B16"), satz);
        // B25 and B26 stay as the template has them: no counter belongs there.
        for (const Zaehlzelle &z : kZaehlzellen)
            book.setNumber(s, QString::fromLatin1(z.zelle), c.value(QString::fromLatin1(z.key), 0));
        book.setNumber(s, QStringLiteral("B47"), km);

        // Formulas with their present results: viewers and LibreOffice show the stored value.
        for (const char *zeile : kStundenZeilen) {
            // The count in B has just been written and the factor in C comes from the template, so
            // this loop must follow the counters. With 4 in B29 and 2 in C29, D29 gets "B29*C29"
            // and the stored result 8.
            const QString b = QStringLiteral("B") + QLatin1String(zeile);
            const QString cZelle = QStringLiteral("C") + QLatin1String(zeile);
            const double anzahl = book.number(s, b).value_or(0.0);
            book.setFormula(s, QStringLiteral("D") + QLatin1String(zeile), b + QLatin1Char('*') + cZelle,
                            anzahl * book.number(s, cZelle).value_or(0.0));
        }
        // B35 comes from the template and is the base of the three percentages below.
        const double bezug = book.number(s, QStringLiteral("B35")).value_or(0.0);
        // Adds up the counters by key, where the formulas add the cells that show them.
        const auto summe = [&c](std::initializer_list<const char *> keys) {
            int n = 0;
            for (const char *key : keys)
                n += c.value(QString::fromLatin1(key), 0);
            return static_cast<double>(n);
        };
        // B21 to B24 show A to D, so the key list must name the same four. With 30 such services
        // and 200 in B35 the stored result is 15.
        book.setFormula(s, QStringLiteral("D57"), QStringLiteral("SUM(B21:B24)*100/B35"),
                        summe({"A", "B", "C", "D"}) * 100 / bezug);
        book.setFormula(s, QStringLiteral("D58"), QStringLiteral("SUM(B27:B29)*100/B35"),
                        summe({"V_3_0", "V_2_5", "V_2_0"}) * 100 / bezug);
        book.setFormula(s, QStringLiteral("D59"), QStringLiteral("SUM(B30:B32)*100/B35"),
                        summe({"I_2_5", "I_2_0", "I_1_5"}) * 100 / bezug);

        // Runs after the values and formulas are in, so it starts from the style each cell ends up
        // with.
        ensureBorders(book, s);
    }
    // Only the template's own sheets go (from the back); an employer named "Tabelle2" keeps its sheet.
    for (const int i : std::as_const(vorlagenWeg))
        book.deleteSheet(i);
    // Relies on the copies standing behind the sheets that stay, in the order of namen: with one
    // such sheet the first employer is at index 1.
    const int erstes = static_cast<int>(bleibende.size());
    for (int n = 0; n < namen.size(); ++n) {
        if (book.sheetNames().at(erstes + n) != namen.at(n))
            book.renameSheet(erstes + n, namen.at(n));
    }
    // The sheet that was active in the template may be gone, so the first employer's sheet is
    // opened.
    book.setActiveSheet(erstes);
    return book.encode();
}
