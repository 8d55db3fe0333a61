#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "app/screen_context.h"
#include "services/statistik/statistik.h"
#include "widgets/diagramme_modul.h"

class ExportAuswahl;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class ScreenScaffold;
struct ThemeColors;

// "Statistik": services, paid hours, time spent, pay and kilometres of one musician per month
// (beside the previous year's), per employer and per pay group, for a year or a period, as charts
// and as tables. Opens with the current musician; an administrator chooses any musician.
class StatistikSeite : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitel = QStringLiteral("Statistik");
    static inline const QString kKeineDienste = QStringLiteral("Keine Dienste im gewählten Zeitraum.");

    explicit StatistikSeite(ScreenContext context, QWidget *parent = nullptr);

    // Reads the musicians and the years and shows the current musician's current year.
    void loadData();
    // Reads the figures for the musician and range chosen now and shows them.
    void aktualisieren();

    const Statistik &statistik() const { return m_statistik; }
    std::optional<qint64> benutzerId() const { return m_benutzerId; }
    ScreenScaffold *scaffold() const { return m_scaffold; }
    ExportAuswahl *auswahl() const { return m_auswahl; }
    QComboBox *benutzerAuswahl() const { return m_benutzerAuswahl; }
    QTableWidget *monatsTabelle() const { return m_monate; }
    QTableWidget *dienstgeberTabelle() const { return m_dienstgeber; }
    QTableWidget *gruppenTabelle() const { return m_gruppen; }
    QWidget *diagramme() const { return m_diagramme; }
    QLabel *leerHinweis() const { return m_leer; }
    QLabel *kmHinweis() const { return m_km; }
    QPushButton *pdfButton() const { return m_pdf; }
    QPushButton *bildButton() const { return m_bild; }

    // The charts and tables as an A4 PDF and as a picture.
    QByteArray alsPdf() const;
    QImage alsBild() const;
    // The title of the figures shown: "Statistik – Anna Berg – 2024".
    QString ueberschrift() const;

signals:
    void gespeichert();

protected:
    void changeEvent(QEvent *event) override;

private:
    void waehleBenutzer(std::optional<qint64> id);
    void zeige();
    void zeigeDiagramme();
    DiagrammDaten diagrammDaten(const ThemeColors &farben) const;
    void speichern(bool pdf);
    QString zeitraumText() const;

    ScreenContext m_ctx;
    ScreenScaffold *m_scaffold;
    QComboBox *m_benutzerAuswahl = nullptr;
    QLabel *m_benutzerName = nullptr;
    ExportAuswahl *m_auswahl;
    QPushButton *m_pdf;
    QPushButton *m_bild;
    QLabel *m_leer;
    QLabel *m_fehler;
    QWidget *m_ergebnis;
    QVBoxLayout *m_diagrammPlatz;
    QPointer<QWidget> m_diagramme;
    QTableWidget *m_monate;
    QTableWidget *m_dienstgeber;
    QTableWidget *m_gruppen;
    QLabel *m_km;

    std::optional<qint64> m_benutzerId;
    QString m_name;
    std::optional<double> m_stundenSatz;
    Statistik m_statistik;
    bool m_laden = false;
};
