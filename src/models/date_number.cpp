#include "models/date_number.h"

QString DateNumber::toDisplay(std::optional<qint64> number)
{
    if (!number)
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
    const qint64 value = (text.mid(6, 4) + text.mid(3, 2) + text.left(2)).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString convertRawDateZumDatumMitPunkt(std::optional<qint64> value)
{
    return DateNumber::toDisplay(value);
}
