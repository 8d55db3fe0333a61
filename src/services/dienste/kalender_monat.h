#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "models/row_map.h"

// One service as the month view shows it.
struct KalenderEintrag
{
    qint64 diensteId = 0;
    qint64 von = 0;
    std::optional<qint64> bis;
    QString gemeinde;
    QString dienstart;
    QString gruppe;
    // The others it collides with, as "überschneidet sich mit …" names them; empty when none.
    QString kollision;
};

// One day of the grid: its services (by start) and their total duration.
struct KalenderTag
{
    QDate datum;
    bool imMonat = false;
    QList<KalenderEintrag> eintraege;
    qint64 dauerMs = 0;
};

// The month grid of the calendar: six weeks of seven days, Monday to Sunday, the first week the one
// holding the 1st. A service belongs to the local day it starts on; its duration is the difference of
// its instants, so a service across a clock change counts the hours that really passed.
class KalenderMonat
{
public:
    static constexpr int kWochen = 6;
    static constexpr int kWochentage = 7;

    KalenderMonat(int jahr, int monat);

    int jahr() const { return m_jahr; }
    int monat() const { return m_monat; }
    // The Monday on or before the 1st.
    static QDate ersterGitterTag(int jahr, int monat);
    QDate ersterTag() const { return m_tage.first().datum; }
    QDate letzterTag() const { return m_tage.last().datum; }
    // The instants that bound the grid in local time: the first day's midnight and the midnight after
    // the last day.
    qint64 vonMs() const;
    qint64 bisMs() const;

    // Sorts the display rows (keys of getDiensteImZeitraum) into their days; rows outside the grid
    // are ignored.
    void setDienste(const QList<RowMap> &rows);

    const KalenderTag &tag(int woche, int wochentag) const { return m_tage.at(woche * kWochentage + wochentag); }
    const KalenderTag &tag(int index) const { return m_tage.at(index); }
    // The grid position of a date, none when it lies outside the grid.
    std::optional<int> index(const QDate &datum) const;
    // ISO 8601 week number of a grid row.
    int kalenderwoche(int woche) const;

    // The month's own days only (not the neighbours' days in the grid).
    int anzahlDienste() const;
    qint64 dauerMs() const;

    // "Dezember 2026"
    QString titel() const;
    // "3 Dienste · 4,5 Stunden"
    QString summenText() const;
    // "4,5 Std." (nothing for a day without time)
    static QString stundenKurz(qint64 ms);
    // "13:00 St. Marien (Nord), C Predigtgottesdienst"
    static QString eintragText(const KalenderEintrag &e);
    // What a screen reader says for a day: its date and its services.
    static QString tagText(const KalenderTag &tag, const QDate &heute);

private:
    void markiereUeberschneidungen();
    static RowMap zeile(const KalenderEintrag &e);

    int m_jahr;
    int m_monat;
    QList<KalenderTag> m_tage;
};
