/*
 * Converts between form text and values without keeping any state. Amounts pass through the blank
 * check first and then through readNumber, and the decimal writers build on each other. The hour
 * factor has its own path: faktorEdit after each edit, which formats through faktorMuster, then
 * faktorZumSpeichern on saving.
 */
#include "services/master_data/master_data_input.h"

#include <QLocale>
#include <cmath>

namespace {

// Keeps ASCII digits only; QChar::isDigit would also let digits of other scripts through.
QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits.append(ch);
    }
    return digits;
}

}  // namespace

std::optional<double> MasterDataInput::readNumber(const QString &text)
{
    // A thousands separator is not understood: "1.234,5" becomes "1.234.5" and is refused.
    QString point = text;
    point.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = point.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> MasterDataInput::readWholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool MasterDataInput::isValidAmount(const QString &text)
{
    // Must come first, because readNumber finds no number in an empty text.
    if (isBlank(text))
        return true;
    const std::optional<double> value = readNumber(text);
    return value && *value >= 0;
}

QString MasterDataInput::shortestDecimal(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // The 'f' format avoids exponents; 39 comes out as "39" and gets its ".0" below.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString MasterDataInput::shortestDecimalComma(double value)
{
    return shortestDecimal(value).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool MasterDataInput::isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

bool MasterDataInput::isValidEmail(const QString &text)
{
    if (isBlank(text))
        return true;
    for (const QChar ch : text) {
        if (ch.isSpace())
            return false;
    }
    if (text.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (local.isEmpty() || domain.isEmpty())
        return false;
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    return dot > 0 && !domain.endsWith(QLatin1Char('.')) && !domain.contains(QStringLiteral(".."));
}

QString MasterDataInput::faktorMuster(const QString &digits)
{
    // "1" becomes "1,##", "17" becomes "1,7#" and "1755" becomes "1,75".
    const QString d = digitsOf(digits).left(3);
    if (d.isEmpty())
        return QString();
    const QChar hash(QLatin1Char('#'));
    return d.at(0) + QLatin1Char(',') + (d.size() > 1 ? d.at(1) : hash) + (d.size() > 2 ? d.at(2) : hash);
}

QString MasterDataInput::faktorEdit(const QString &before, const QString &after)
{
    QString digits = digitsOf(after);
    const QString old = digitsOf(before);
    // Deleting the "#" of "1,7#" leaves the digits 17 unchanged, so the 7 is dropped and "1,##" is
    // shown. Without this the pattern would put the "#" straight back.
    if (after.size() < before.size() && digits == old)
        digits.chop(1);
    return faktorMuster(digits);
}

QString MasterDataInput::faktorZumSpeichern(const QString &shown, const QString &defaultFaktor)
{
    // "1,7#" is stored as "1.70". The replacements keep the length, so the text is empty at the
    // end only if the field was.
    QString text = shown;
    text.replace(QLatin1Char('#'), QLatin1Char('0'));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text.isEmpty() ? defaultFaktor : text;
}
