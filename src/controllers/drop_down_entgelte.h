#pragma once

#include <QString>

// One row of the pay-table (Vergütung) dropdown, shown as gruppe + " | " + artDesDienstes.
struct DropDownEntgelte
{
    qint64 id = 0;  // the entry's entgeltId, 0 if the row has none
    QString gruppe;
    QString artDesDienstes;  // "" when the entry has none

    bool operator==(const DropDownEntgelte &) const = default;
};
