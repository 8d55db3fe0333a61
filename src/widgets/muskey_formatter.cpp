#include "widgets/muskey_formatter.h"

#include <algorithm>

namespace {

int clamped(int position, const QString &text)
{
    return std::clamp(position, 0, int(text.size()));
}

MuskeyFormatter::Value clampedValue(const MuskeyFormatter::Value &value)
{
    return {value.text, clamped(value.cursor, value.text), clamped(value.anchor, value.text)};
}

// The new text is the old one with exactly one character taken out (not a shorter replacement, as a
// text set in one go by the program or an assistive tool may be).
bool isOneCharacterRemoved(const QString &oldText, const QString &newText)
{
    if (newText.size() != oldText.size() - 1)
        return false;
    qsizetype same = 0;
    while (same < newText.size() && newText.at(same) == oldText.at(same))
        ++same;
    return QStringView(oldText).mid(same + 1) == QStringView(newText).mid(same);
}

}  // namespace

MuskeyFormatter::MuskeyFormatter(QList<QString> masks, QHash<QChar, CharClass> wildcards, QString separators,
                                 QHash<QChar, Transform> transforms)
    : m_masks(std::move(masks)),
      m_wildcards(std::move(wildcards)),
      m_separators(std::move(separators)),
      m_transforms(std::move(transforms))
{
    // The shortest mask that fits wins, so a short entry is never stretched to a longer shape.
    std::stable_sort(m_masks.begin(), m_masks.end(),
                     [](const QString &a, const QString &b) { return a.size() < b.size(); });
}

MuskeyFormatter MuskeyFormatter::datumMaske()
{
    QHash<QChar, CharClass> wildcards;
    wildcards.insert(QLatin1Char('#'), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    wildcards.insert(QLatin1Char('@'), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
    return MuskeyFormatter({QStringLiteral("##.##.####")}, wildcards, QStringLiteral(" .()-+|/:"));
}

QString MuskeyFormatter::clean(const QString &text) const
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!isSeparator(c))
            result += c;
    }
    return result;
}

int MuskeyFormatter::countNonSeparators(const QString &text, int upTo) const
{
    int count = 0;
    for (int i = 0; i < upTo && i < text.size(); ++i) {
        if (!isSeparator(text.at(i)))
            ++count;
    }
    return count;
}

bool MuskeyFormatter::fits(const QString &mask, const QString &cleanText) const
{
    qsizetype used = 0;
    for (const QChar m : mask) {
        if (used == cleanText.size())
            break;
        if (isSeparator(m))
            continue;
        const QChar c = cleanText.at(used);
        const auto wildcard = m_wildcards.constFind(m);
        if (wildcard != m_wildcards.constEnd() ? !(*wildcard)(c) : c != m)
            return false;
        ++used;
    }
    // Characters left over: the entry is longer than the mask, and overflow is not allowed.
    return used == cleanText.size();
}

MuskeyFormatter::Value MuskeyFormatter::generalCase(const Value &oldValue, const Value &newValue) const
{
    const QString cleanText = clean(newValue.text);
    const QString *mask = nullptr;
    for (const QString &candidate : m_masks) {
        if (fits(candidate, cleanText)) {
            mask = &candidate;
            break;
        }
    }
    if (!mask)
        return oldValue;

    QString shown;
    qsizetype used = 0;
    for (const QChar m : *mask) {
        // No separator after the last typed character: deleting backwards must not meet a dot
        // that the mask put there on its own.
        if (used == cleanText.size())
            break;
        if (isSeparator(m)) {
            shown += m;
            continue;
        }
        QChar c = cleanText.at(used++);
        const auto transform = m_transforms.constFind(m);
        if (transform != m_transforms.constEnd())
            c = (*transform)(c);
        shown += c;
    }

    // The cursor stays behind the same typed character as before, whatever separators moved.
    const int before = countNonSeparators(newValue.text, newValue.cursor);
    int cursor = before == 0 ? 0 : int(shown.size());
    if (before > 0) {
        int seen = 0;
        for (int i = 0; i < shown.size(); ++i) {
            if (!isSeparator(shown.at(i)) && ++seen == before) {
                cursor = i + 1;
                break;
            }
        }
    }
    return {shown, cursor};
}

MuskeyFormatter::Value MuskeyFormatter::separatorTyped(const Value &oldValue, const Value &newValue) const
{
    const int cursor = newValue.cursor;
    if (cursor != newValue.text.size()) {
        // Typed inside the text: the separators are there already, so the cursor jumps over them.
        int position = cursor;
        while (position < oldValue.text.size() && isSeparator(oldValue.text.at(position)))
            ++position;
        return {oldValue.text, clamped(position + 1, oldValue.text)};
    }
    if (cursor == 0)
        return oldValue;
    const QChar typed = newValue.text.at(cursor - 1);
    for (const QString &mask : m_masks) {
        if (cursor - 1 < mask.size() && mask.at(cursor - 1) == typed)
            return newValue;
    }
    return oldValue;
}

MuskeyFormatter::Value MuskeyFormatter::formatEditUpdate(const Value &oldIn, const Value &newIn) const noexcept
{
    const Value oldValue = clampedValue(oldIn);
    try {
        const Value newValue = clampedValue(newIn);
        if (oldValue.hasSelection())
            return generalCase(oldValue, newValue);
        if (isOneCharacterRemoved(oldValue.text, newValue.text)) {
            const bool onlySeparators =
                std::all_of(newValue.text.cbegin(), newValue.text.cend(), [this](QChar c) { return isSeparator(c); });
            return onlySeparators ? newValue : generalCase(oldValue, newValue);
        }
        if (newValue.text.size() == oldValue.text.size() + 1 &&
            countNonSeparators(newValue.text, int(newValue.text.size())) ==
                countNonSeparators(oldValue.text, int(oldValue.text.size())))
            return separatorTyped(oldValue, newValue);
        return generalCase(oldValue, newValue);
    } catch (...) {
        // A transform that throws (or memory running out) refuses the edit instead of losing the text.
        return oldValue;
    }
}
