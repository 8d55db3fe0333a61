#pragma once

#include <QDateTime>
#include <QList>
#include <optional>

#include "models/benutzer.h"
#include "models/row_map.h"
#include "widgets/export_seite.h"

// "Export nach Excel": the list workbook, one settlement sheet per ticked employer of the current
// musician, for a free period or a calendar year, saved as "vestra_dienst.xlsx".
class ExcelExport : public ExportSeite
{
    Q_OBJECT
public:
    static inline const QString kTitel = QStringLiteral("Erstellen von Export > Excel.xlsx");
    static inline const QString kTitelOhneDaten = QStringLiteral("Erstellen von Export => Excel");
    static inline const QString kDateiname = QStringLiteral("vestra_dienst.xlsx");

    explicit ExcelExport(ScreenContext context, QWidget *parent = nullptr);

    // The year in G2: the chosen year, else the year of the start, else the current year.
    static int kopfJahr(std::optional<int> jahr, const std::optional<QDateTime> &ab, int aktuellesJahr);

    // Reads the musician, their employers, their services and the year range (after the first drawing).
    void loadData();
    bool hatDaten() const { return !m_dienste.isEmpty(); }

protected:
    void exportieren() override;

private:
    void zeigeZustand();

    std::optional<Benutzer> m_benutzer;
    QList<RowMap> m_gemeinden;
    QList<RowMap> m_dienste;
};
