#pragma once

#include <QString>

// One row of the employer (Dienstgeber) dropdown.
struct DropDownGemeinde
{
    qint64 id = 0;  // the employer's gemeindeId, 0 if the row has none
    QString name;
    int isDefault = 0;  // 1 = the default employer (shown in blue)

    bool operator==(const DropDownGemeinde &) const = default;
};
