#include "models/date_number.h"

#include <QStringList>

namespace {

// Only the ASCII digits: other scripts' digits would be read as numbers by Qt, but never stored so.
bool isDigits(QStringView text, qsizetype count)
{
    if (text.size() != count)
        return false;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    return true;
}

constexpr int kSmallestYear = 1000;

}  // namespace

QString DateNumber::toDisplay(std::optional<qint64> number)
{
    // A negative number of seven digits has eight characters too, but is no date.
    if (!number || *number < 0)
        return {};
    const QString digits = QString::number(*number);
    if (digits.size() != 8)
        return {};
    return digits.mid(6, 2) + QLatin1Char('.') + digits.mid(4, 2) + QLatin1Char('.') + digits.left(4);
}

std::optional<qint64> DateNumber::fromDisplay(const QString &text)
{
    if (text.size() != 10)
        return std::nullopt;
    bool ok = false;
    const qint64 value = convertDatumZuDate(text).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString DateNumber::convertDatumZuDate(const QString &text)
{
    return text.mid(6, 4) + text.mid(3, 2) + text.left(2);
}

QString DateNumber::toOriginalFormatString(const QDate &date)
{
    return QStringLiteral("%1%2%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool DateNumber::isValidDate(const QString &text)
{
    if (text.isEmpty())
        return true;
    if (text.size() != 10)
        return false;
    const QString joined = convertDatumZuDate(text);
    if (!isDigits(joined, 8))
        return false;
    const int year = joined.left(4).toInt();
    const int month = joined.mid(4, 2).toInt();
    const int day = joined.mid(6, 2).toInt();
    // A day the calendar does not have would roll over into the next month and so not be written
    // back as typed.
    const QDate date(year, month, day);
    return year >= kSmallestYear && date.isValid() && toOriginalFormatString(date) == joined;
}

std::optional<qint64> DateNumber::parseDate(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3 || !isDigits(parts[0], 2) || !isDigits(parts[1], 2) || !isDigits(parts[2], 4))
        return std::nullopt;
    const int day = parts[0].toInt();
    const int month = parts[1].toInt();
    const int year = parts[2].toInt();
    // A date number has eight digits, and a day the calendar does not have is a typing error, not
    // a day of the following month.
    if (year < kSmallestYear || !QDate::isValid(year, month, day))
        return std::nullopt;
    return qint64(year) * 10000 + month * 100 + day;
}

std::optional<qint64> DateNumber::parsePruefungsjahr(const QString &text)
{
    if (isDigits(text, 4)) {
        const int year = text.toInt();
        if (year < kSmallestYear)
            return std::nullopt;
        return qint64(year) * 10000 + 101;
    }
    return parseDate(text);
}

QString convertRawDateZumDatumMitPunkt(std::optional<qint64> value)
{
    return DateNumber::toDisplay(value);
}
