#pragma once

#include <QList>

#include "models/entgelt.h"

class EntgeltDao;

// The ready-made pay table for a new account: 29 entries covering services of groups A to D,
// baptisms, weddings and funerals by duration, choir direction by rehearsal length, staff-council
// working time and practice time. Without colours of their own, so lists show each entry in the
// colour of its pay group; "Hauptgottesdienst ohne Abendmahl" is the default entry.
QList<Entgelt> predefinedEntgelte();

// Adds the 29 entries one after another through the pay-table data-access object (owner stamped
// there). Nothing is read or changed beforehand, so a second import adds them again and leaves two
// default entries. A failed insert is logged by the data-access object's guard and the next entry
// is stored all the same.
void addEntgelltList(EntgeltDao &entgeltDao);

// The same 29 entries in one transaction: either all are stored or, on a failure (logged), none.
// The setup wizard imports this way, so that pressing its button again never stores an entry twice.
bool addEntgelltListAllOrNone(EntgeltDao &entgeltDao);
