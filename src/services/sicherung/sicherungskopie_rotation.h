#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>

#include "database/sicherungskopie_name.h"

// Which safety copies stay: the newest 7 daily copies; of the daily copies also the newest of each
// ISO week for the current week and the 3 before it, and the newest of each month for the current
// month and the 11 before it; and every copy made before an import, an upgrade or a restore for 30
// days. Weeks and months are counted by the calendar in local time, so the turn of a year and weeks
// without any copy need no special case.
class SicherungskopieRotation
{
public:
    static constexpr int kTaeglicheKopien = 7;
    static constexpr int kWochen = 4;
    static constexpr int kMonate = 12;
    static constexpr int kTageVorEreignis = 30;

    struct Kopie
    {
        QDateTime zeit;
        SicherungsAnlass anlass = SicherungsAnlass::Taeglich;
    };

    // The positions in kopien of the copies to keep at the time jetzt; all others may go.
    static QSet<int> behalten(const QList<Kopie> &kopien, const QDateTime &jetzt);
};
