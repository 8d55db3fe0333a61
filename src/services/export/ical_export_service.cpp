/*
 * Turns service rows into the text of one calendar. kalender() first sets up the root component
 * with the zone description, then runs through the rows once to find their time span, and a second
 * time to write one event per row with a start. The span feeds Doppelstunden, which zeitpunkt()
 * asks for each start and end whether local time would be ambiguous. The libical table is passed
 * along to the helpers, and the root component owns what is attached to it.
 */
#include "services/export/ical_export_service.h"

#include <QDateTime>
#include <QTimeZone>
#include <limits>
#include <memory>
#include <stdexcept>

#include "services/dienste/dienst_search_service.h"
#include "services/dienste/dienst_zeit_text.h"
#include "services/export/ical_api.h"

namespace {

// Central European time with the rules in force since 1996, without an end: every reader can
// compute any year from it.
const char *const kVtimezone =
    "BEGIN:VTIMEZONE\r\n"
    "TZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\n"
    "TZOFFSETFROM:+0100\r\n"
    "TZOFFSETTO:+0200\r\n"
    "TZNAME:CEST\r\n"
    "DTSTART:19700329T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "END:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\n"
    "TZOFFSETFROM:+0200\r\n"
    "TZOFFSETTO:+0100\r\n"
    "TZNAME:CET\r\n"
    "DTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
    "END:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

// Trimmed, so a value of blanks counts as empty and the callers leave it out.
QString textOf(const RowMap &row, const QString &key)
{
    return DienstSearchService::textOf(row.value(key)).trimmed();
}

// The deleter carries the table because icalcomponent_free is reached through a loaded pointer.
// Freeing a component also frees the properties and components attached to it, so one Komponente
// for the root is enough.
struct KomponenteFrei
{
    const IcalApi *api;
    void operator()(icalcomponent *c) const { api->icalcomponent_free(c); }
};
using Komponente = std::unique_ptr<icalcomponent, KomponenteFrei>;

// Copies the wall-clock fields as they stand in t, without converting; milliseconds are dropped.
// The result has no zone, so a caller with a UTC time must set it.
icaltimetype zeit(const IcalApi &api, const QDateTime &t)
{
    icaltimetype z = api.icaltime_null_time();
    const QDate d = t.date();
    const QTime h = t.time();
    z.year = d.year();
    z.month = d.month();
    z.day = d.day();
    z.hour = h.hour();
    z.minute = h.minute();
    z.second = h.second();
    return z;
}

// The instants whose wall-clock time occurs twice in the zone (the hour before and after the clocks
// go back), for the span of the services, found once instead of asking the zone for every time.
class Doppelstunden
{
public:
    // The margin of one day (86,400,000 ms) on both sides finds a clock change whose doubled hour
    // reaches into the span although the change itself lies just outside.
    Doppelstunden(const QTimeZone &zone, qint64 von, qint64 bis)
    {
        const QTimeZone::OffsetDataList wechsel =
            zone.transitions(QDateTime::fromMSecsSinceEpoch(von - 86'400'000, Qt::UTC),
                             QDateTime::fromMSecsSinceEpoch(bis + 86'400'000, Qt::UTC));
        // The offset in force before the first change; without it the size of that first change
        // could not be worked out.
        int vorher = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(von - 86'400'000, Qt::UTC));
        for (const QTimeZone::OffsetData &w : wechsel) {
            // In October the offset falls from 7200 to 3600 seconds, so zurueck is 3,600,000 ms.
            // The change is at 01:00 UTC, which gives the span 00:00 to 02:00 UTC: local 02:00 to
            // 03:00, passed through twice. In spring the value is negative, since an hour is
            // skipped and none repeats.
            const qint64 zurueck = 1000LL * (vorher - w.offsetFromUtc);
            if (zurueck > 0) {
                const qint64 t = w.atUtc.toMSecsSinceEpoch();
                m_spannen.append({t - zurueck, t + zurueck});
            }
            vorher = w.offsetFromUtc;
        }
    }
    // The end is exclusive: at 02:00 UTC in the example the clock shows 03:00, which occurs once
    // on that day.
    bool enthaelt(qint64 ms) const
    {
        for (const auto &[von, bis] : m_spannen) {
            if (ms >= von && ms < bis)
                return true;
        }
        return false;
    }

private:
    QList<QPair<qint64, qint64>> m_spannen;
};

// The start or end of a service: its local time in the zone, written with the zone's TZID. A time
// of the hour that occurs twice is written in UTC instead: readers differ in which of the two they
// take, and the service must not move by an hour.
icalproperty *zeitpunkt(const IcalApi &api, icalproperty *(*neu)(icaltimetype), const QTimeZone &zone,
                        const QByteArray &zoneName, const Doppelstunden &doppelt, qint64 ms)
{
    icalproperty *p = nullptr;
    if (doppelt.enthaelt(ms)) {
        icaltimetype utc = zeit(api, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
        // With the UTC zone set, libical writes the time with a trailing Z, and no TZID is added.
        utc.zone = api.icaltimezone_get_utc_timezone();
        p = neu(utc);
    } else {
        // The moment is converted to local time in the zone. The TZID parameter then has to match
        // the name in kVtimezone, or a reader could not find the rules for it.
        p = neu(zeit(api, QDateTime::fromMSecsSinceEpoch(ms, zone)));
        if (p)
            api.icalproperty_add_parameter(p, api.icalparameter_new_tzid(zoneName.constData()));
    }
    if (!p)
        throw std::runtime_error("Ungültige Zeitangabe");
    // The property is not attached to anything yet; the caller must add it to an event, which then
    // owns it.
    return p;
}

// An empty value adds no property at all, so the event carries no blank summary, location or
// description.
void text(const IcalApi &api, icalcomponent *event, icalproperty *(*neu)(const char *), const QString &value)
{
    if (value.isEmpty())
        return;
    const QByteArray utf8 = value.toUtf8();
    api.icalcomponent_add_property(event, neu(utf8.constData()));
}

}  // namespace

QString IcalExportService::uid(qint64 diensteId)
{
    return QStringLiteral("dienst-%1@vestra-dienst").arg(diensteId);
}

// With no rows, or none with a start, the result is still a complete calendar holding just the
// zone description.
QByteArray IcalExportService::kalender(const QList<RowMap> &rows)
{
    const IcalApi &api = IcalApi::get();
    const QTimeZone zone(kZone.toUtf8());
    if (!zone.isValid())
        throw std::runtime_error("Die Zeitzone Europe/Berlin ist auf diesem Rechner nicht bekannt.");
    const QByteArray zoneName = kZone.toUtf8();

    // From here on a throw frees the calendar together with what has been attached so far.
    Komponente kalender(api.icalcomponent_new(ICAL_VCALENDAR_COMPONENT), KomponenteFrei{&api});
    if (!kalender)
        throw std::runtime_error("Der Kalender konnte nicht angelegt werden.");
    api.icalcomponent_add_property(kalender.get(), api.icalproperty_new_version("2.0"));
    api.icalcomponent_add_property(kalender.get(), api.icalproperty_new_prodid("-//Vestra//Vestra-Dienst//DE"));
    api.icalcomponent_add_property(kalender.get(), api.icalproperty_new_calscale("GREGORIAN"));
    icalcomponent *vtimezone = api.icalcomponent_new_from_string(kVtimezone);
    if (!vtimezone)
        throw std::runtime_error("Die Zeitzone des Kalenders konnte nicht angelegt werden.");
    // The calendar now owns the zone component, so it must not be freed separately.
    api.icalcomponent_add_component(kalender.get(), vtimezone);

    // The limits start crossed over, so the first time found replaces both. If they are still
    // crossed after the loop, no row had a time, and 0 is used for both ends below.
    qint64 frueheste = std::numeric_limits<qint64>::max();
    qint64 spaeteste = std::numeric_limits<qint64>::min();
    for (const RowMap &row : rows) {
        for (const QString &key : {QStringLiteral("datum_von"), QStringLiteral("datum_bis")}) {
            if (const std::optional<qint64> t = DienstZeitText::storedMillis(row.value(key))) {
                frueheste = std::min(frueheste, *t);
                spaeteste = std::max(spaeteste, *t);
            }
        }
    }
    const Doppelstunden doppelt(zone, frueheste <= spaeteste ? frueheste : 0, frueheste <= spaeteste ? spaeteste : 0);

    // Taken once, so the events of one export share the same stamp. DTSTAMP has to be in UTC,
    // hence the zone.
    icaltimetype stempel = zeit(api, QDateTime::currentDateTimeUtc());
    stempel.zone = api.icaltimezone_get_utc_timezone();

    for (const RowMap &row : rows) {
        const std::optional<qint64> von = DienstZeitText::storedMillis(row.value(QStringLiteral("datum_von")));
        // A row without a readable start is left out, since an event has no place in the calendar
        // without one.
        if (!von)
            continue;
        icalcomponent *event = api.icalcomponent_new(ICAL_VEVENT_COMPONENT);
        // Attached before it is filled: if zeitpunkt() throws, the calendar frees the event too.
        api.icalcomponent_add_component(kalender.get(), event);
        const QByteArray id = uid(row.value(QStringLiteral("dienste_id")).toLongLong()).toUtf8();
        api.icalcomponent_add_property(event, api.icalproperty_new_uid(id.constData()));
        api.icalcomponent_add_property(event, api.icalproperty_new_dtstamp(stempel));
        api.icalcomponent_add_property(event,
                                       zeitpunkt(api, api.icalproperty_new_dtstart, zone, zoneName, doppelt, *von));
        // A missing end, or one before the start, is left out, and the event keeps its start
        // alone.
        if (const std::optional<qint64> bis = DienstZeitText::storedMillis(row.value(QStringLiteral("datum_bis")));
            bis && *bis >= *von)
            api.icalcomponent_add_property(event,
                                           zeitpunkt(api, api.icalproperty_new_dtend, zone, zoneName, doppelt, *bis));
        // Empty parts are dropped before joining, so no dash is left over: "Taufe" and "St.
        // Martin" give "Taufe – St. Martin", while a missing employer gives just "Taufe".
        QStringList summary;
        for (const QString &teil :
             {textOf(row, QStringLiteral("Dienstart")), textOf(row, QStringLiteral("GemeindeName"))})
            if (!teil.isEmpty())
                summary << teil;
        text(api, event, api.icalproperty_new_summary, summary.join(QStringLiteral(" – ")));
        QStringList adresse;
        for (const QString &teil : {textOf(row, QStringLiteral("GemeindeName")), textOf(row, QStringLiteral("strasse")),
                                    textOf(row, QStringLiteral("ort"))})
            if (!teil.isEmpty())
                adresse << teil;
        text(api, event, api.icalproperty_new_location, adresse.join(QStringLiteral(", ")));
        QStringList beschreibung;
        if (const QString bemerkung = textOf(row, QStringLiteral("bemerkung")); !bemerkung.isEmpty())
            beschreibung << bemerkung;
        if (const QString km = textOf(row, QStringLiteral("km")); !km.isEmpty())
            beschreibung << QStringLiteral("Kilometer: ") + km;
        text(api, event, api.icalproperty_new_description, beschreibung.join(QLatin1Char('\n')));
    }

    // This variant hands over a buffer of the caller's own. QByteArray copies the text, after
    // which the buffer must go back to libical's own release function.
    char *ausgabe = api.icalcomponent_as_ical_string_r(kalender.get());
    if (!ausgabe)
        throw std::runtime_error("Der Kalender konnte nicht geschrieben werden.");
    QByteArray bytes(ausgabe);
    api.icalmemory_free_buffer(ausgabe);
    return bytes;
}
