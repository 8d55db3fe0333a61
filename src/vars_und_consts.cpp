/*
 * Holds fixed display data: the colour of each known pay group, the list of exams, and the version
 * texts, which are joined at compile time from the build's two macros.
 */
#include "vars_und_consts.h"

std::optional<QColor> setEntgeltgruppeStyle(const QString &gruppe)
{
    struct GruppenFarbe
    {
        const char16_t *gruppe;
        QRgb farbe;
    };
    static constexpr GruppenFarbe farben[] = {
        {u"A", 0xFF9C27B0},  // purple
        {u"B", 0xFFFF9800},  // orange
        {u"C", 0xFF4CAF50},  // green
        {u"D", 0xFF795548},  // brown
        {u"I", 0xFFFFC107},  // amber
        {u"M", 0xFFF44336},  // red
        {u"U", 0xFF7C4DFF},  // deep purple accent
        {u"V", 0xFF00BCD4},  // cyan
    };
    for (const GruppenFarbe &eintrag : farben) {
        // The whole text must match: "A" gives purple, while "a" or "A1" falls through to no
        // colour.
        if (gruppe == QStringView(eintrag.gruppe))
            return QColor::fromRgba(eintrag.farbe);
    }
    return std::nullopt;
}

const QStringList &abcdItems()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList items{QStringLiteral("ohne Prüfung"), QStringLiteral("D-Prüfung"),
                                   QStringLiteral("C-Prüfung"), QStringLiteral("B-Prüfung"),
                                   QStringLiteral("A-Prüfung")};
    return items;
}

// VESTRA_VERSION and VESTRA_RELEASE_DATE come from the build, for this file only.
namespace VarsUndConsts {

QString appVersion()
{
    return QStringLiteral(VESTRA_VERSION);
}

QString versionBeta()
{
    // UpdateService::currentVersion keeps every digit and point of this text, so the fixed words
    // around the version must contain neither.
    return QStringLiteral("Version: " VESTRA_VERSION " Beta");
}

QString versionBetaMitDatum()
{
    return QStringLiteral("Version: " VESTRA_VERSION " Beta \u00B7 " VESTRA_RELEASE_DATE);
}

QString versionLogin()
{
    return QStringLiteral("Version " VESTRA_VERSION " \u00B7 " VESTRA_RELEASE_DATE);
}

QString programmUndVersion()
{
    return QStringLiteral("Vestra-Dienst " VESTRA_VERSION);
}

}  // namespace VarsUndConsts
