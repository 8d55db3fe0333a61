/*
 * Lays a month out as a grid of whole weeks and sorts services into its days. The constructor
 * fixes the days; setDienste then fills them, sums their time and has the collisions marked, and
 * it can be called again with new rows. The totals and texts read what it stored. Days of the
 * neighbouring months also receive services but are left out of the month's totals.
 */
#include "services/dienste/kalender_monat.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

#include "services/dienste/dienst_search_service.h"
#include "services/dienste/dienst_ueberschneidung.h"
#include "services/dienste/dienst_zeit_text.h"

namespace {

const QLocale &deutsch()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

QString textOf(const RowMap &row, const QString &key)
{
    return DienstSearchService::textOf(row.value(key));
}

// Two decimals are written first and trailing zeros then cut: 90 minutes go from "1,50" to "1,5",
// two hours from "2,00" to "2". The match stops at the comma, so "10,00" becomes "10" and not "1".
QString stunden(qint64 ms)
{
    // Quarter hours read best; the exact minutes stay in the services themselves.
    return deutsch().toString(double(ms) / 3'600'000.0, 'f', 2).remove(QRegularExpression(QStringLiteral(",?0+$")));
}

QString stundenLang(qint64 ms)
{
    return ms == 3'600'000 ? QStringLiteral("1 Stunde") : stunden(ms) + QStringLiteral(" Stunden");
}

}  // namespace

KalenderMonat::KalenderMonat(int jahr, int monat) : m_jahr(jahr), m_monat(monat)
{
    const QDate start = ersterGitterTag(jahr, monat);
    m_tage.reserve(kWochen * kWochentage);
    for (int i = 0; i < kWochen * kWochentage; ++i) {
        KalenderTag tag;
        tag.datum = start.addDays(i);
        tag.imMonat = tag.datum.month() == monat && tag.datum.year() == jahr;
        m_tage.append(tag);
    }
}

QDate KalenderMonat::ersterGitterTag(int jahr, int monat)
{
    const QDate erster(jahr, monat, 1);
    // dayOfWeek counts from Monday = 1, so this steps back to the Monday on or before the first. 1
    // December 2026 is a Tuesday: 1 - 2 = -1 day gives 30 November.
    return erster.addDays(1 - erster.dayOfWeek());
}

qint64 KalenderMonat::vonMs() const
{
    return QDateTime(ersterTag(), QTime(0, 0)).toMSecsSinceEpoch();
}

qint64 KalenderMonat::bisMs() const
{
    // The midnight after the last day is taken from the calendar; adding 24 hours would miss it on
    // a day when the clocks change.
    return QDateTime(letzterTag().addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
}

std::optional<int> KalenderMonat::index(const QDate &datum) const
{
    const qint64 i = ersterTag().daysTo(datum);
    if (i < 0 || i >= m_tage.size())
        return std::nullopt;
    return int(i);
}

void KalenderMonat::setDienste(const QList<RowMap> &rows)
{
    for (KalenderTag &tag : m_tage) {
        tag.eintraege.clear();
        tag.dauerMs = 0;
    }
    // localDate relies on this having been done before the loop.
    DienstZeitText::readZone();
    for (const RowMap &row : rows) {
        const std::optional<qint64> von = DienstZeitText::storedMillis(row.value(QStringLiteral("datum_von")));
        if (!von)
            continue;
        const std::optional<QDate> datum = DienstZeitText::localDate(*von);
        const std::optional<int> i = datum ? index(*datum) : std::nullopt;
        // A service belongs to the day it starts on: one from 23:00 to 01:00 adds its full two
        // hours there, and one that started before the grid does not appear.
        if (!i)
            continue;
        KalenderEintrag e;
        e.diensteId = row.value(QStringLiteral("dienste_id")).toLongLong();
        e.von = *von;
        e.bis = DienstZeitText::storedMillis(row.value(QStringLiteral("datum_bis")));
        e.gemeinde = textOf(row, QStringLiteral("GemeindeName"));
        e.dienstart = textOf(row, QStringLiteral("Dienstart"));
        e.gruppe = textOf(row, QStringLiteral("gruppe"));
        KalenderTag &tag = m_tage[*i];
        // A service with an end before its start adds no time.
        if (e.bis && *e.bis > e.von)
            tag.dauerMs += *e.bis - e.von;
        tag.eintraege.append(e);
    }
    for (KalenderTag &tag : m_tage) {
        std::stable_sort(tag.eintraege.begin(), tag.eintraege.end(),
                         [](const KalenderEintrag &a, const KalenderEintrag &b) { return a.von < b.von; });
    }
    markiereUeberschneidungen();
}

void KalenderMonat::markiereUeberschneidungen()
{
    // alle and rows run in step, so a key of texte, a position in rows, also finds the entry. The
    // pointers hold only while no eintraege list changes, which is the case until this method
    // ends.
    QList<KalenderEintrag *> alle;
    QList<RowMap> rows;
    for (KalenderTag &tag : m_tage) {
        for (KalenderEintrag &e : tag.eintraege) {
            alle.append(&e);
            rows.append(zeile(e));
        }
    }
    const QHash<int, QString> texte = DienstUeberschneidung::kollisionsTexte(rows);
    for (auto it = texte.cbegin(); it != texte.cend(); ++it)
        alle.at(it.key())->kollision = it.value();
}

RowMap KalenderMonat::zeile(const KalenderEintrag &e)
{
    RowMap row;
    row.insert(QStringLiteral("datum_von"), e.von);
    // A missing end is passed as an invalid value, which storedMillis reads as none; 0 would be
    // taken for a real time.
    row.insert(QStringLiteral("datum_bis"), e.bis ? QVariant(*e.bis) : QVariant());
    row.insert(QStringLiteral("GemeindeName"), e.gemeinde);
    row.insert(QStringLiteral("Dienstart"), e.dienstart);
    row.insert(QStringLiteral("gruppe"), e.gruppe);
    return row;
}

int KalenderMonat::kalenderwoche(int woche) const
{
    // woche counts from 0. The row's Monday stands for all of it, since a calendar week runs from
    // Monday to Sunday; for December 2026 row 0 begins on 30 November, week 49.
    return m_tage.at(woche * kWochentage).datum.weekNumber();
}

int KalenderMonat::anzahlDienste() const
{
    int n = 0;
    for (const KalenderTag &tag : m_tage) {
        // Without this test a service on 30 November would also count for December.
        if (tag.imMonat)
            n += int(tag.eintraege.size());
    }
    return n;
}

qint64 KalenderMonat::dauerMs() const
{
    qint64 ms = 0;
    for (const KalenderTag &tag : m_tage) {
        if (tag.imMonat)
            ms += tag.dauerMs;
    }
    return ms;
}

QString KalenderMonat::titel() const
{
    return deutsch().standaloneMonthName(m_monat, QLocale::LongFormat) + QLatin1Char(' ') + QString::number(m_jahr);
}

QString KalenderMonat::summenText() const
{
    const int n = anzahlDienste();
    const qint64 ms = dauerMs();
    return (n == 1 ? QStringLiteral("1 Dienst") : QStringLiteral("%1 Dienste").arg(n)) + QStringLiteral(" · ") +
           stundenLang(ms);
}

QString KalenderMonat::stundenKurz(qint64 ms)
{
    // No time gives the empty text instead of "0 Std.".
    if (ms <= 0)
        return {};
    return stunden(ms) + QStringLiteral(" Std.");
}

QString KalenderMonat::eintragText(const KalenderEintrag &e)
{
    QString text = QDateTime::fromMSecsSinceEpoch(e.von).toString(QStringLiteral("HH:mm"));
    if (!e.gemeinde.isEmpty())
        text += QLatin1Char(' ') + e.gemeinde;
    const QString art = (e.gruppe + QLatin1Char(' ') + e.dienstart).trimmed();
    // With all parts present this reads "10:00 St. Marien, C Predigtgottesdienst"; a missing part
    // takes its separator with it.
    if (!art.isEmpty())
        text += QStringLiteral(", ") + art;
    return text;
}

QString KalenderMonat::tagText(const KalenderTag &tag, const QDate &heute)
{
    QString text = deutsch().toString(tag.datum, QStringLiteral("dddd, d. MMMM yyyy"));
    if (tag.datum == heute)
        text += QStringLiteral(", heute");
    const int n = int(tag.eintraege.size());
    if (n == 0)
        return text + QStringLiteral(", keine Dienste");
    text += n == 1 ? QStringLiteral(", 1 Dienst") : QStringLiteral(", %1 Dienste").arg(n);
    // The hours are named only when some were added, so a day whose services have no end shows
    // just their number.
    if (tag.dauerMs > 0)
        text += QStringLiteral(", ") + stundenLang(tag.dauerMs);
    QStringList dienste;
    for (const KalenderEintrag &e : tag.eintraege) {
        QString eintrag = eintragText(e);
        if (!e.kollision.isEmpty())
            eintrag += QStringLiteral(", überschneidet sich mit ") + e.kollision;
        dienste << eintrag;
    }
    return text + QStringLiteral(": ") + dienste.join(QStringLiteral("; "));
}
