#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

// The text colour in which a pay group is shown in the pay dropdown and the pay table: the groups
// of the predefined pay table have a colour each, any other group (exact, case-sensitive) none.
std::optional<QColor> setEntgeltgruppeStyle(const QString &gruppe);

// The church-music exams a musician can have passed, in this order.
const QStringList &abcdItems();

// The published decisions of the church's pay commission, linked from the exam's explanation.
inline QString verguetungsBeschluesseUrl()
{
    return QStringLiteral("https://www.ekd.de/arbeitsrechtliche-kommission");
}

// The version texts, used as they stand. Functions rather than global QString objects, so that
// they are usable from any static initialiser without an order problem.
namespace VarsUndConsts {

// Written into backup files.
inline QString appVersion()
{
    return QStringLiteral("2.0.0-dev.1");
}

// Compared by the update check and shown in the drawer.
inline QString versionBeta()
{
    return QStringLiteral("Version: 2.0.0-dev.1 Beta");
}

// About page, update dialog and drawer footer.
inline QString versionBetaMitDatum()
{
    return QStringLiteral("Version: 2.0.0-dev.1 Beta \u00B7 2026-07-16");
}

// Login screen.
inline QString versionLogin()
{
    return QStringLiteral("Version 2.0.0-dev.1 \u00B7 2026-07-16");
}

}  // namespace VarsUndConsts
