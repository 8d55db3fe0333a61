#pragma once

#include <QString>
#include <QStringList>

// Sheet names that every spreadsheet program accepts: at most 31 characters, none of []:*?/\ , no
// apostrophe at either end, not empty, and no two alike when case is ignored. A name that cleaning
// leaves empty gets a numbered fallback; a name taken already gets " 2", " 3", ... so that no
// sheet is ever shared between two employers or replaced.
class SheetNames
{
public:
    static constexpr int kMaxLength = 31;

    // The list workbook keeps letters, digits, blank, point, comma, exclamation mark and the
    // lower-case umlauts and ß; every other character becomes a blank. Empty: "Dienstgeber " + nummer.
    static QString listenblatt(const QString &name, int nummer);
    // The remuneration workbook replaces only what spreadsheets forbid. Empty: "Gemeinde " + index.
    static QString verguetungsblatt(const QString &name, int index);
    // name itself when no name in vergeben equals it ignoring case, else name + " 2", " 3", ...
    // (shortened so that the whole stays within 31 characters).
    static QString eindeutig(const QString &name, const QStringList &vergeben);

private:
    static QString kuerzen(const QString &name, int laenge);
};
