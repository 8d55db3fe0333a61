/*
 * Turns employer names into sheet names in two separate steps. listenblatt() and
 * verguetungsblatt() clean and shorten one name without looking at others; eindeutig() then
 * compares the result with the names already given out, so callers must add each result to that
 * list.
 */
#include "services/export/sheet_names.h"

namespace {

bool listenZeichen(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U' ' || c == U'.' ||
           c == U',' || c == U'!' || c == U'ß' || c == U'ö' || c == U'ä' || c == U'ü';
}

bool verboten(char32_t c)
{
    // Control characters cannot stand in the workbook's XML at all.
    return c < 0x20 || c == U'[' || c == U']' || c == U':' || c == U'*' || c == U'?' || c == U'/' || c == U'\\';
}

QString ohneApostrophAmRand(QString name)
{
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name;
}

}  // namespace

// Length counts UTF-16 units. If the cut falls inside a surrogate pair, the result is one unit
// shorter than laenge.
QString SheetNames::kuerzen(const QString &name, int laenge)
{
    if (name.size() <= laenge)
        return name;
    QString kurz = name.left(laenge);
    // Never cut a character outside the basic plane in half.
    if (!kurz.isEmpty() && kurz.back().isHighSurrogate())
        kurz.chop(1);
    return kurz;
}

QString SheetNames::listenblatt(const QString &name, int nummer)
{
    QString sauber;
    sauber.reserve(name.size());
    // Going by whole code points turns an emoji into one blank, not two.
    for (const char32_t c : name.toUcs4())
        sauber += listenZeichen(c) ? QString::fromUcs4(&c, 1) : QStringLiteral(" ");
    sauber = kuerzen(sauber, kMaxLength);
    if (sauber.trimmed().isEmpty())
        return QStringLiteral("Dienstgeber %1").arg(nummer);
    return sauber;
}

QString SheetNames::verguetungsblatt(const QString &name, int index)
{
    QString sauber;
    sauber.reserve(name.size());
    for (const char32_t c : name.toUcs4())
        sauber += verboten(c) ? QStringLiteral(" ") : QString::fromUcs4(&c, 1);
    // Trimmed before the cut so that leading apostrophes take up no room, and again because the
    // cut can bring one to the end.
    sauber = ohneApostrophAmRand(kuerzen(ohneApostrophAmRand(sauber), kMaxLength));
    if (sauber.trimmed().isEmpty())
        return QStringLiteral("Gemeinde %1").arg(index);
    return sauber;
}

QString SheetNames::eindeutig(const QString &name, const QStringList &vergeben)
{
    const auto frei = [&vergeben](const QString &kandidat) {
        return !vergeben.contains(kandidat, Qt::CaseInsensitive);
    };
    if (frei(name))
        return name;
    // The suffix is counted in: " 2" leaves 29 characters for the name, " 10" leaves 28. The list
    // is finite, so a free number is reached.
    for (int n = 2;; ++n) {
        const QString zusatz = QStringLiteral(" %1").arg(n);
        // An apostrophe that the shortening brings to the end is not allowed there either.
        const QString kandidat = ohneApostrophAmRand(kuerzen(name, kMaxLength - zusatz.size())) + zusatz;
        if (frei(kandidat))
            return kandidat;
    }
}
