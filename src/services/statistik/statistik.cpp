/*
 * Turns database rows, each standing for a group of similar services, into monthly figures with
 * totals per pay group and employer. laden fetches the rows for the period and for the same period
 * a year earlier; rechnen then works on these rows alone, without the database. It first fixes the
 * range of months and the order of groups and employers, then sizes the result lists, and only
 * then adds up, because the adding finds its places by index.
 */
#include "services/statistik/statistik.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <algorithm>

#include "database/daos/dienste_dao.h"
#include "services/export/abrechnungs_werte.h"

namespace {

constexpr double kMillisProStunde = 3600.0 * 1000.0;
// A period longer than this shows only the months from its first to its last service.
constexpr int kVolleMonateBis = 24;

// "2026-03" as the first of that month; anything else is an invalid date.
QDate monatAusSchluessel(const QString &schluessel)
{
    // The month needs two digits: "2026-3" fails on its length, while "2026-13" passes here and
    // becomes invalid in QDate.
    if (schluessel.size() != 7 || schluessel.at(4) != QLatin1Char('-'))
        return QDate();
    bool jahrOk = false, monatOk = false;
    const int jahr = QStringView(schluessel).left(4).toInt(&jahrOk);
    const int monat = QStringView(schluessel).mid(5, 2).toInt(&monatOk);
    return jahrOk && monatOk ? QDate(jahr, monat, 1) : QDate();
}

QDate ersterTag(const QDate &tag)
{
    return QDate(tag.year(), tag.month(), 1);
}

int monateZwischen(const QDate &von, const QDate &bis)
{
    // Days are ignored: November 2025 to February 2026 gives 12 + 2 - 11 = 3. The result is
    // negative when bis lies in an earlier month, which rechnen uses to drop rows before its
    // range.
    return (bis.year() - von.year()) * 12 + bis.month() - von.month();
}

// The figures of one grouped row, valued as the list workbook values each of its services.
struct Zeile
{
    QDate monat;
    qint64 gemeindeId = 0;
    QString gemeindeName;
    QString gruppe;
    StatistikWerte werte;
    bool kmKeineZahl = false;
};

// The hour factor and the kilometres of a row hold for one service and are multiplied by anzahl: 3
// services with 2.5 paid hours give 7.5.
Zeile lies(const RowMap &row, double stundenSatz)
{
    Zeile z;
    z.monat = monatAusSchluessel(row.value(QStringLiteral("monat")).toString());
    z.gemeindeId = row.value(QStringLiteral("gemeinde_id")).toLongLong();
    z.gemeindeName = row.value(QStringLiteral("GemeindeName")).toString();
    z.gruppe = row.value(QStringLiteral("gruppe")).toString();
    const int anzahl = row.value(QStringLiteral("anzahl")).toInt();
    const double stunden = AbrechnungsWerte::stunden(row.value(QStringLiteral("stundenFaktor")));
    const AbrechnungsWerte::Kilometer km = AbrechnungsWerte::kilometer(row.value(QStringLiteral("km")));
    z.werte.dienste = anzahl;
    z.werte.bezahlteStunden = anzahl * stunden;
    z.werte.verguetung = anzahl * AbrechnungsWerte::verguetung(stunden, stundenSatz);
    z.werte.kilometer = anzahl * km.summand();
    // Not multiplied by anzahl, unlike the figures above: the column is taken as the row's total
    // in milliseconds, so 5400000 gives 1.5 hours.
    z.werte.stundenGenau = row.value(QStringLiteral("stundenGenau")).toDouble() / kMillisProStunde;
    z.kmKeineZahl = km.istKeineZahl();
    return z;
}

}  // namespace

void StatistikWerte::add(const StatistikWerte &andere)
{
    dienste += andere.dienste;
    bezahlteStunden += andere.bezahlteStunden;
    stundenGenau += andere.stundenGenau;
    verguetung += andere.verguetung;
    kilometer += andere.kilometer;
}

StatistikRechnung::Zeitraum StatistikRechnung::jahr(int jahr)
{
    Zeitraum z;
    z.ab = QDateTime(QDate(jahr, 1, 1), QTime(0, 0, 0, 0));
    z.bis = QDateTime(QDate(jahr, 12, 31), QTime(23, 59, 59, 999));
    // With the bound on the start, a service that begins on 31 December and ends after midnight
    // still belongs to this year.
    z.bisAufBeginn = true;
    z.jahr = jahr;
    return z;
}

StatistikRechnung::Zeitraum StatistikRechnung::vorjahr(const Zeitraum &z)
{
    // Starts from a copy so that bisAufBeginn carries over and an open bound stays open. addYears
    // turns 29 February into the 28th.
    Zeitraum v = z;
    if (z.ab)
        v.ab = z.ab->addYears(-1);
    if (z.bis)
        v.bis = z.bis->addYears(-1);
    if (z.jahr)
        v.jahr = *z.jahr - 1;
    return v;
}

Statistik StatistikRechnung::rechnen(const QList<RowMap> &zeilen, const QList<RowMap> &vorjahrZeilen,
                                     double stundenSatz, const Zeitraum &zeitraum)
{
    Statistik s;
    QList<Zeile> gelesen;
    gelesen.reserve(zeilen.size());
    QDate erster, letzter;
    for (const RowMap &row : zeilen) {
        Zeile z = lies(row, stundenSatz);
        // Rows without a readable month are left out of every figure, and they must not reach the
        // search for the first and last month.
        if (!z.monat.isValid())
            continue;
        if (!erster.isValid() || z.monat < erster)
            erster = z.monat;
        if (!letzter.isValid() || z.monat > letzter)
            letzter = z.monat;
        gelesen.append(std::move(z));
    }

    // The months shown: a year has all twelve, a period those between its bounds, and a long or
    // open period those from its first to its last service.
    if (zeitraum.jahr) {
        erster = QDate(*zeitraum.jahr, 1, 1);
        letzter = QDate(*zeitraum.jahr, 12, 1);
    } else if (zeitraum.ab && zeitraum.bis) {
        const QDate von = ersterTag(zeitraum.ab->date());
        const QDate bis = ersterTag(zeitraum.bis->date());
        // The difference is one less than the number of months: January 2024 to December 2025
        // gives 23, so all 24 are shown, and one month more falls back to the months with
        // services. Without any service the bounds are used whatever their length, as there is
        // nothing to narrow them to.
        if (monateZwischen(von, bis) < kVolleMonateBis || !erster.isValid()) {
            erster = von;
            letzter = bis;
        }
    }
    // An open period without services, or bounds in the wrong order, gives empty statistics; the
    // month count below would otherwise be meaningless.
    if (!erster.isValid() || !letzter.isValid() || letzter < erster)
        return s;

    // Groups and employers in their display order.
    QStringList gruppen;
    QMap<qint64, QString> dienstgeberNamen;
    for (const Zeile &z : std::as_const(gelesen)) {
        if (!gruppen.contains(z.gruppe))
            gruppen.append(z.gruppe);
        // Keyed by id, so two employers of the same name stay apart; if the name differs between
        // rows of one id, the last one read is shown.
        dienstgeberNamen.insert(z.gemeindeId, z.gemeindeName);
    }
    std::sort(gruppen.begin(), gruppen.end());
    QList<qint64> dienstgeberIds = dienstgeberNamen.keys();
    QCollator deutsch(QLocale(QLocale::German, QLocale::Germany));
    deutsch.setCaseSensitivity(Qt::CaseInsensitive);
    // The ids come out of the map in ascending order, and the stable sort keeps that order for
    // names that compare equal.
    std::stable_sort(dienstgeberIds.begin(), dienstgeberIds.end(), [&](qint64 a, qint64 b) {
        return deutsch.compare(dienstgeberNamen.value(a), dienstgeberNamen.value(b)) < 0;
    });

    const int anzahlMonate = monateZwischen(erster, letzter) + 1;
    s.monate.reserve(anzahlMonate);
    for (int i = 0; i < anzahlMonate; ++i) {
        StatistikMonat m;
        m.monat = erster.addMonths(i);
        // Every month gets a place for each group, so the index g below fits in all of them.
        m.proGruppe.resize(gruppen.size());
        s.monate.append(m);
    }
    for (const QString &g : std::as_const(gruppen))
        s.gruppen.append(StatistikPosten{g, {}});
    for (const qint64 id : std::as_const(dienstgeberIds))
        s.dienstgeber.append(StatistikPosten{dienstgeberNamen.value(id), {}});

    for (const Zeile &z : std::as_const(gelesen)) {
        // The position in s.monate. Rows outside the shown months are skipped before any adding,
        // so the totals agree with the months in the table.
        const int i = monateZwischen(erster, z.monat);
        if (i < 0 || i >= anzahlMonate)
            continue;
        // Found for certain, as gruppen and dienstgeberIds were both built from these same rows.
        const int g = static_cast<int>(gruppen.indexOf(z.gruppe));
        StatistikMonat &m = s.monate[i];
        m.werte.add(z.werte);
        m.proGruppe[g].add(z.werte);
        s.gruppen[g].werte.add(z.werte);
        s.dienstgeber[static_cast<int>(dienstgeberIds.indexOf(z.gemeindeId))].werte.add(z.werte);
        s.summe.add(z.werte);
        // Counts services, not rows: a row of 4 services with such a text adds 4.
        if (z.kmKeineZahl)
            s.kmKeineZahl += z.werte.dienste;
    }
    // The earlier year only fills the comparison per month and its sum. Groups and employers found
    // only there get no entry.
    for (const RowMap &row : vorjahrZeilen) {
        const Zeile z = lies(row, stundenSatz);
        if (!z.monat.isValid())
            continue;
        // Moved one year forward to meet its counterpart: March 2025 lands in the place of March
        // 2026.
        const int i = monateZwischen(erster, z.monat.addYears(1));
        if (i < 0 || i >= anzahlMonate)
            continue;
        s.monate[i].vorjahr.add(z.werte);
        s.vorjahrSumme.add(z.werte);
    }
    return s;
}

Statistik StatistikRechnung::laden(DiensteDao &dao, qint64 benutzerId, std::optional<double> stundenSatz,
                                   const Zeitraum &zeitraum)
{
    // A missing bound is passed on as missing rather than as 0, which would mean the start of
    // 1970.
    const auto ms = [](const std::optional<QDateTime> &t) {
        return t ? std::optional<qint64>(t->toMSecsSinceEpoch()) : std::nullopt;
    };
    const Zeitraum frueher = vorjahr(zeitraum);
    const QList<RowMap> zeilen =
        dao.getStatistikSummen(ms(zeitraum.ab), benutzerId, ms(zeitraum.bis), zeitraum.bisAufBeginn);
    const QList<RowMap> vorjahrZeilen =
        dao.getStatistikSummen(ms(frueher.ab), benutzerId, ms(frueher.bis), frueher.bisAufBeginn);
    // Without an hourly rate the workbook values the hours at 0.
    return rechnen(zeilen, vorjahrZeilen, stundenSatz.value_or(0.0), zeitraum);
}

QString StatistikRechnung::kmHinweis(int anzahl)
{
    if (anzahl <= 0)
        return QString();
    if (anzahl == 1)
        return QStringLiteral("1 Dienst mit einer Kilometerangabe, die keine Zahl ist");
    return QStringLiteral("%1 Dienste mit Kilometerangaben, die keine Zahl sind").arg(anzahl);
}

QString StatistikRechnung::monatsName(const QDate &monat)
{
    // The locale is fixed, so the month names stay German whatever the system's language.
    return QLocale(QLocale::German, QLocale::Germany).toString(monat, QStringLiteral("MMMM yyyy"));
}
