#pragma once

#include <QString>

// One row of the musician dropdown.
struct DropDownBenutzer
{
    qint64 id = 0;      // the musician's benutzerId, 0 if the row has none
    QString name;       // the user name shown in the dropdown
    int isDefault = 0;  // 1 = the default musician (shown in blue)

    bool operator==(const DropDownBenutzer &) const = default;
};
