#pragma once

#include <QList>
#include <QVariantMap>
#include <optional>

#include "models/row_map.h"
#include "widgets/export_seite.h"

class BusyOverlay;

// "Excel Vergütung": the remuneration workbook on the office's model sheet, one filled copy of the
// template per ticked employer, for a free period or a calendar year.
class ExcelVerguetungSeite : public ExportSeite
{
    Q_OBJECT
public:
    static inline const QString kTitel = QStringLiteral("Vergütungs-Export Excel-Muster Quellfurt");
    static inline const QString kHinweis = QStringLiteral(
        "Hinweis:\nDas Musterformular der Verwaltungsstelle Quellfurt verarbeitet noch keine „Mehrarbeit bei "
        "Kasualien“");

    explicit ExcelVerguetungSeite(ScreenContext context, QWidget *parent = nullptr);

    // "Vergütung_" + the local time as yyyyMMdd_HHmm + ".xlsx".
    static QString dateiname(const QDateTime &jetzt);
    // "2 Diensteinsätze des Zeitraums ..." for services that fit no row of the form; empty for 0.
    static QString nichtGezaehltText(int anzahl);

    void loadData();
    bool hatDaten() const { return m_benutzer.has_value(); }
    BusyOverlay *fortschritt() const { return m_fortschritt; }
    // Where the template is read from; tests point it elsewhere.
    void setVorlagePfad(const QString &pfad) { m_vorlagePfad = pfad; }

protected:
    void exportieren() override;
    void zeigeFortschritt(bool aktiv) override;

private:
    BusyOverlay *m_fortschritt;
    QString m_vorlagePfad;
    std::optional<QVariantMap> m_benutzer;
    QList<RowMap> m_gemeinden;
};
