/*
 * Chooses the copies to keep from their times and kinds alone, by position in the given list,
 * without touching a file. Copies made before an event are judged by age, while daily ones are
 * sorted and go through three rules. The picks of all rules land in one set, so a copy chosen
 * twice counts once and no rule takes away what another keeps.
 */
#include "services/sicherung/sicherungskopie_rotation.h"

#include <QHash>
#include <algorithm>

namespace {

QDate wochenBeginn(const QDate &tag)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday goes back 6 days and a Monday
    // stays.
    return tag.addDays(1 - tag.dayOfWeek());  // the Monday of its ISO week
}

int monatsNummer(const QDate &tag)
{
    // Numbers the months without a gap at the turn of the year: December 2025 gives 24311, January
    // 2026 gives 24312.
    return tag.year() * 12 + tag.month() - 1;
}

// Of the copies at the given positions, keeps the newest of each group.
template <typename Key>
void neuesteJeGruppe(const QList<SicherungskopieRotation::Kopie> &kopien, const QList<int> &positionen,
                     const std::function<std::optional<Key>(const QDate &)> &gruppe, QSet<int> &behalten)
{
    QHash<Key, int> neueste;
    for (int i : positionen) {
        const std::optional<Key> key = gruppe(kopien[i].zeit.date());
        if (!key)
            continue;
        const auto it = neueste.find(*key);
        // Replaced only by a strictly newer copy, so at equal times the position listed first
        // stays.
        if (it == neueste.end() || kopien[*it].zeit < kopien[i].zeit)
            neueste.insert(*key, i);
    }
    for (int i : std::as_const(neueste))
        behalten.insert(i);
}

}  // namespace

QSet<int> SicherungskopieRotation::behalten(const QList<Kopie> &kopien, const QDateTime &jetzt)
{
    QSet<int> result;
    QList<int> taeglich;
    const QDateTime ereignisGrenze = jetzt.addDays(-kTageVorEreignis);
    for (int i = 0; i < kopien.size(); ++i) {
        if (kopien[i].anlass == SicherungsAnlass::Taeglich)
            taeglich.append(i);
        else if (kopien[i].zeit >= ereignisGrenze)
            result.insert(i);
    }

    // Newest first; copies of the same second keep their order.
    std::stable_sort(taeglich.begin(), taeglich.end(),
                     [&kopien](int a, int b) { return kopien[a].zeit > kopien[b].zeit; });
    for (int i = 0; i < std::min<qsizetype>(kTaeglicheKopien, taeglich.size()); ++i)
        result.insert(taeglich[i]);

    // The current week is one of the kWochen, so the limit lies 21 days before this week's Monday.
    const QDate ersteWoche = wochenBeginn(jetzt.date()).addDays(-7 * (kWochen - 1));
    neuesteJeGruppe<qint64>(
        kopien, taeglich,
        [ersteWoche](const QDate &tag) -> std::optional<qint64> {
            const QDate woche = wochenBeginn(tag);
            if (woche < ersteWoche)
                return std::nullopt;
            return woche.toJulianDay();
        },
        result);

    const int ersterMonat = monatsNummer(jetzt.date()) - (kMonate - 1);
    neuesteJeGruppe<int>(
        kopien, taeglich,
        [ersterMonat](const QDate &tag) -> std::optional<int> {
            const int monat = monatsNummer(tag);
            if (monat < ersterMonat)
                return std::nullopt;
            return monat;
        },
        result);
    return result;
}
