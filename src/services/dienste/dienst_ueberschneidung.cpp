/*
 * Finds services whose times collide and words the result for the user. kollisionen compares a
 * whole plan in memory by sweeping it in start order; kollisionsTexte feeds it from display rows
 * and turns the positions it returns into texts. pruefe instead asks the repository about one
 * service to be saved and checks the answer for a double, and frageTitel and frageText then word
 * that result. Both paths name a service through eintragText.
 */
#include "services/dienste/dienst_ueberschneidung.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

#include "repositories/interfaces/i_dienste_repository.h"
#include "services/dienste/dienst_search_service.h"
#include "services/dienste/dienst_zeit_text.h"

namespace {

// The question lists this many services by name; a plan full of collisions would not fit the screen.
constexpr int kHoechstensGenannt = 8;

QString textOf(const RowMap &row, const QString &key)
{
    return DienstSearchService::textOf(row.value(key));
}

}  // namespace

// Both comparisons are strict, so back-to-back services do not collide: 9–10 and 10–11 o'clock
// give 9 < 11 but not 10 > 10. A service at 10 without an end does collide with one from 9 to 11.
bool DienstUeberschneidung::ueberschneiden(qint64 vonA, std::optional<qint64> bisA, qint64 vonB,
                                           std::optional<qint64> bisB)
{
    return vonA < bisB.value_or(vonB) && bisA.value_or(vonA) > vonB;
}

QList<QList<int>> DienstUeberschneidung::kollisionen(const QList<Zeitraum> &plan)
{
    QList<int> order(plan.size());
    std::iota(order.begin(), order.end(), 0);
    // The sweep needs ascending starts: only then can an entry dropped from laufend be dropped for
    // good.
    std::stable_sort(order.begin(), order.end(), [&plan](int a, int b) { return plan.at(a).von < plan.at(b).von; });
    QList<QList<int>> andere(plan.size());
    QList<int> laufend;
    for (const int i : std::as_const(order)) {
        const Zeitraum &e = plan.at(i);
        // A service that ended before this one started collides with none of the later ones either.
        laufend.erase(std::remove_if(laufend.begin(), laufend.end(),
                                     [&](int j) {
                                         const Zeitraum &o = plan.at(j);
                                         // Strictly less keeps a service without an end while
                                         // others begin at the same moment, so the comparison of
                                         // art below still sees it. The max does the same for an
                                         // end stored before the start.
                                         return std::max(o.von, o.bis.value_or(o.von)) < e.von;
                                     }),
                      laufend.end());
        for (const int j : std::as_const(laufend)) {
            const Zeitraum &o = plan.at(j);
            if ((o.von == e.von && o.art == e.art) || ueberschneiden(e.von, e.bis, o.von, o.bis)) {
                // Each pair is met once, when its later member is handled, and is entered on both
                // sides.
                andere[i] << j;
                andere[j] << i;
            }
        }
        laufend.append(i);
    }
    return andere;
}

QHash<int, QString> DienstUeberschneidung::kollisionsTexte(const QList<RowMap> &rows)
{
    QList<Zeitraum> plan;
    plan.reserve(rows.size());
    // Rows without a start are skipped, so plan and rows number differently; position leads from a
    // place in the plan back to its row. If only row 0 lacks a start, plan entry 0 is row 1.
    QList<int> position;
    for (int i = 0; i < rows.size(); ++i) {
        const RowMap &row = rows.at(i);
        const std::optional<qint64> von = DienstZeitText::storedMillis(row.value(QStringLiteral("datum_von")));
        if (!von)
            continue;
        // The separator keeps the three texts apart, so that "A" and "BC" do not make the same key
        // as "AB" and "C".
        plan.append(
            Zeitraum{*von, DienstZeitText::storedMillis(row.value(QStringLiteral("datum_bis"))),
                     QStringList{textOf(row, QStringLiteral("GemeindeName")), textOf(row, QStringLiteral("gruppe")),
                                 textOf(row, QStringLiteral("Dienstart"))}
                         .join(QChar(0x1F))});
        position.append(i);
    }
    const QList<QList<int>> andere = kollisionen(plan);
    QHash<int, QString> texte;
    for (int k = 0; k < andere.size(); ++k) {
        if (andere.at(k).isEmpty())
            continue;
        QStringList namen;
        for (const int j : andere.at(k))
            namen << eintragText(rows.at(position.at(j)));
        texte.insert(position.at(k), namen.join(QStringLiteral("; ")));
    }
    return texte;
}

DienstUeberschneidung::Ergebnis DienstUeberschneidung::pruefe(IDiensteRepository &repository, const Dienst &d)
{
    Ergebnis ergebnis;
    ergebnis.andere =
        repository.getUeberschneidungen(d.benutzerId, d.datumVon, d.datumBis, d.gemeindeId, d.entgeltId, d.diensteId);
    for (const RowMap &row : std::as_const(ergebnis.andere)) {
        // The double is recognised by ids here, not by texts as in kollisionsTexte; one match
        // settles the flag.
        if (row.value(QStringLiteral("datum_von")).toLongLong() == d.datumVon &&
            row.value(QStringLiteral("gemeinde_id")).toLongLong() == d.gemeindeId &&
            row.value(QStringLiteral("entgelt_id")).toLongLong() == d.entgeltId) {
            ergebnis.doppelt = true;
            break;
        }
    }
    return ergebnis;
}

QString DienstUeberschneidung::zeitraumText(const QVariant &von, const QVariant &bis)
{
    const QString beginn = DienstZeitText::wochentagDatumUhrzeit(von);
    const std::optional<QDateTime> start = DienstZeitText::localTime(von);
    const std::optional<QDateTime> ende = DienstZeitText::localTime(bis);
    if (!start || !ende)
        return beginn;
    if (start->date() == ende->date())
        return beginn + QStringLiteral("–") + ende->toString(QStringLiteral("HH:mm"));
    return beginn + QStringLiteral("–") + DienstZeitText::wochentagDatumUhrzeit(bis);
}

QString DienstUeberschneidung::eintragText(const RowMap &row)
{
    QStringList teile{zeitraumText(row.value(QStringLiteral("datum_von")), row.value(QStringLiteral("datum_bis")))};
    const QString gemeinde = textOf(row, QStringLiteral("GemeindeName"));
    if (!gemeinde.isEmpty())
        teile << gemeinde;
    // Trimming removes the blank the join leaves when one text is missing, and leaves nothing when
    // both are.
    const QString art = QStringList{textOf(row, QStringLiteral("gruppe")), textOf(row, QStringLiteral("Dienstart"))}
                            .join(QLatin1Char(' '))
                            .trimmed();
    if (!art.isEmpty())
        teile << art;
    return teile.join(QStringLiteral(", "));
}

QString DienstUeberschneidung::frageTitel(const Ergebnis &ergebnis)
{
    return ergebnis.doppelt ? QStringLiteral("Dienst bereits erfasst") : QStringLiteral("Dienste überschneiden sich");
}

QString DienstUeberschneidung::frageText(const Ergebnis &ergebnis)
{
    QStringList zeilen;
    // With 11 collisions, 8 are named and the last line reads "+ 3 weitere"; with 8 or fewer that
    // line is left out.
    const int genannt = std::min(int(ergebnis.andere.size()), kHoechstensGenannt);
    for (int i = 0; i < genannt; ++i)
        zeilen << eintragText(ergebnis.andere.at(i));
    if (ergebnis.andere.size() > genannt)
        zeilen << QStringLiteral("+ %1 weitere").arg(ergebnis.andere.size() - genannt);
    const QString liste = QStringLiteral("Überschneidung mit: ") + zeilen.join(QLatin1Char('\n'));
    if (ergebnis.doppelt)
        return kBereitsErfasst + QStringLiteral("\n\n") + liste;
    return liste;
}
