/*
 * Turns stored epoch milliseconds into local dates and German texts. storedMillis decides what
 * counts as a value, localTime builds on it, and both text methods return the empty text when
 * localTime gives none. localDate is a separate route through the C library that relies on
 * readZone having been called before.
 */
#include "services/dienste/dienst_zeit_text.h"

#include <QLocale>
#include <ctime>

std::optional<qint64> DienstZeitText::storedMillis(const QVariant &millis)
{
    // The type is checked first because toLongLong would also convert a text such as "123".
    switch (millis.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::ULongLong:
        case QMetaType::UInt:
            break;
        default:
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = millis.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QDateTime> DienstZeitText::localTime(const QVariant &millis)
{
    const std::optional<qint64> value = storedMillis(millis);
    if (!value)
        return std::nullopt;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(*value);
    if (!local.isValid())
        return std::nullopt;
    return local;
}

void DienstZeitText::readZone()
{
#if defined(Q_OS_WIN)
    _tzset();
#else
    tzset();
#endif
}

std::optional<QDate> DienstZeitText::localDate(qint64 millis)
{
    // Whole seconds towards the past, so that 500 ms before 1970 is still 31 December 1969.
    const qint64 seconds = millis / 1000 - (millis % 1000 < 0 ? 1 : 0);
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm fields{};
#if defined(Q_OS_WIN)
    // The two platforms take the arguments in opposite order and report failure differently: a
    // non-zero code here, a null pointer below.
    if (localtime_s(&fields, &time) != 0)
        return std::nullopt;
#else
    if (!localtime_r(&time, &fields))
        return std::nullopt;
#endif
    // The C fields count years from 1900 and months from 0: 124 and 11 are December 2024.
    const QDate date(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString DienstZeitText::wochentagDatumUhrzeit(const QVariant &millis)
{
    const std::optional<QDateTime> local = localTime(millis);
    if (!local)
        return {};
    // The locale is fixed so that the day and month names are German on any system.
    return QLocale(QLocale::German, QLocale::Germany).toString(*local, QStringLiteral("ddd, d. MMM yyyy HH:mm"));
}

QString DienstZeitText::datumZeileUhrzeit(const QVariant &millis)
{
    const std::optional<QDateTime> local = localTime(millis);
    if (!local)
        return {};
    return local->toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\n') + local->toString(QStringLiteral("HH:mm"));
}
