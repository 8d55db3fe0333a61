/*
 * Turns a variant into a finite double or nothing. Numeric types are converted directly;
 * everything else goes through its trimmed text, which must match a pattern before it is parsed.
 */
#include "services/export/zahl_text.h"

#include <QRegularExpression>
#include <cmath>

std::optional<double> ZahlText::lesen(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
        type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong) {
        const double number = value.toDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)")));
    const QString text = value.toString().trimmed();
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    QString point = text;
    point.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = point.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}
