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

// The version texts, used as they stand. The version and its release date are set in one place,
// the build (CMakeLists.txt), which also gives them to the package and its metadata.
namespace VarsUndConsts {

// Written into backup files: "2.0.0-dev.1".
QString appVersion();

// Compared by the update check and shown in the drawer: "Version: 2.0.0-dev.1 Beta".
QString versionBeta();

// About page, update dialog and drawer footer: "Version: 2.0.0-dev.1 Beta · 2026-07-16".
QString versionBetaMitDatum();

// Login screen: "Version 2.0.0-dev.1 · 2026-07-16".
QString versionLogin();

// The program's name and version, as "--version" prints it and the PDF names its producer:
// "Vestra-Dienst 2.0.0-dev.1".
QString programmUndVersion();

}  // namespace VarsUndConsts
