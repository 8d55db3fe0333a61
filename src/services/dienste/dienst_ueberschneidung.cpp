#include "services/dienste/dienst_ueberschneidung.h"

#include <QLocale>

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

bool DienstUeberschneidung::ueberschneiden(qint64 vonA, std::optional<qint64> bisA, qint64 vonB,
                                           std::optional<qint64> bisB)
{
    return vonA < bisB.value_or(vonB) && bisA.value_or(vonA) > vonB;
}

DienstUeberschneidung::Ergebnis DienstUeberschneidung::pruefe(IDiensteRepository &repository, const Dienst &d)
{
    Ergebnis ergebnis;
    ergebnis.andere =
        repository.getUeberschneidungen(d.benutzerId, d.datumVon, d.datumBis, d.gemeindeId, d.entgeltId, d.diensteId);
    for (const RowMap &row : std::as_const(ergebnis.andere)) {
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
