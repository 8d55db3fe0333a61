/*
 * Turns milliseconds since the epoch into German date and time text in local time. Both formatters
 * go through localTime() and return an empty string when it yields nothing.
 */
#include "services/dienst_zeit_text.h"

#include <QLocale>

std::optional<QDateTime> DienstZeitText::localTime(const QVariant &millis)
{
    // Integer types alone pass; text such as "12" is refused although toLongLong() could convert
    // it.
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
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(value);
    if (!local.isValid())
        return std::nullopt;
    return local;
}

QString DienstZeitText::wochentagDatumUhrzeit(const QVariant &millis)
{
    const std::optional<QDateTime> local = localTime(millis);
    if (!local)
        return {};
    // The fixed locale keeps weekday and month names German on any system.
    return QLocale(QLocale::German, QLocale::Germany).toString(*local, QStringLiteral("ddd, d. MMM yyyy HH:mm"));
}

QString DienstZeitText::datumZeileUhrzeit(const QVariant &millis)
{
    const std::optional<QDateTime> local = localTime(millis);
    if (!local)
        return {};
    return local->toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\n') + local->toString(QStringLiteral("HH:mm"));
}
