#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "models/dienst.h"
#include "models/row_map.h"

class IDiensteRepository;

// Whether a service about to be saved collides with the musician's other services: a time that
// overlaps another booking, or the very same service recorded twice (same start, employer and pay
// entry). Only the services the account may see count; the repository's owner scope sees to that.
class DienstUeberschneidung
{
public:
    struct Ergebnis
    {
        // One of the others has the same start, employer and pay entry.
        bool doppelt = false;
        // Every colliding service (the double included), as rows of getUeberschneidungen, by start.
        QList<RowMap> andere;
        bool leer() const { return andere.isEmpty(); }
    };

    // Start before the other's end and end after the other's start; a service without an end
    // counts as its start alone (and so never overlaps a service beginning at that very moment).
    static bool ueberschneiden(qint64 vonA, std::optional<qint64> bisA, qint64 vonB, std::optional<qint64> bisB);

    // One service of a plan, for the collisions within it.
    struct Zeitraum
    {
        qint64 von = 0;
        std::optional<qint64> bis;
        // Equal for the same employer and pay entry: with the same start, the same service twice.
        QString art;
    };
    // For each service of the plan, the positions of the others it collides with. Sorted by start,
    // each is compared only with the earlier ones still running, so a long plan costs little more
    // than sorting it.
    static QList<QList<int>> kollisionen(const QList<Zeitraum> &plan);
    // The same for display rows ("datum_von", "datum_bis", "GemeindeName", "gruppe", "Dienstart"): for
    // each colliding row, the others as eintragText names them, joined by "; ".
    static QHash<int, QString> kollisionsTexte(const QList<RowMap> &rows);

    // The collisions of d with the stored services of its musician; d itself (by its key) is left out.
    static Ergebnis pruefe(IDiensteRepository &repository, const Dienst &d);

    // "Sa., 12. Dez. 2026 13:00–14:30, St. Marien (Nord), C Predigtgottesdienst"
    static QString eintragText(const RowMap &row);
    // "Sa., 12. Dez. 2026 13:00–14:30"; an end on another day is written in full, a missing end not at all.
    static QString zeitraumText(const QVariant &von, const QVariant &bis);
    // The question's window title and text.
    static QString frageTitel(const Ergebnis &ergebnis);
    static QString frageText(const Ergebnis &ergebnis);

    static inline const QString kBereitsErfasst = QStringLiteral("Dieser Dienst ist bereits erfasst.");
    static inline const QString kTrotzdemSpeichern = QStringLiteral("Trotzdem speichern");
    static inline const QString kAbbrechen = QStringLiteral("Abbrechen");
};
