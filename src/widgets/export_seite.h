#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/screen_context.h"
#include "widgets/export_auswahl.h"

class BusyButton;
class QVBoxLayout;
class ScreenScaffold;

// The frame of the workbook export screens: the title bar with back arrow and help, either the page
// shown without data or the selection with the button "Daten exportieren", and the way from the
// button to the file: the workbook is built on a worker (the store has been read before), then
// offered to the save dialog; a failure anywhere ends in "Export fehlgeschlagen: " and a reason.
class ExportSeite : public QWidget
{
    Q_OBJECT
public:
    ExportAuswahl *auswahl() const { return m_auswahl; }
    BusyButton *exportButton() const { return m_export; }
    ScreenScaffold *scaffold() const { return m_scaffold; }
    bool isBusy() const { return m_busy; }
    // "Daten exportieren" as every export screen has it: green as every button that saves, set
    // across the column by the caller's layout.
    static BusyButton *neuerExportButton(QWidget *parent);

    // The button: checks the choice ("Es wurde kein Dienstgeber ausgewählt.", "Zeitraum ist
    // ungültig !!") and starts the export.
    void exportStarten();

signals:
    // The export is over (saved, cancelled or failed).
    void exportBeendet();

protected:
    ExportSeite(ScreenContext context, const QString &titel, const QString &hilfeThema,
                ExportAuswahl::Umschaltregel regel, QWidget *parent);

    // The page shown instead of the selection while there is no data.
    void setLeerseite(QWidget *leer);
    void zeigeDaten(bool daten);
    // Below the selection, above the button.
    QVBoxLayout *zusatzLayout() const { return m_zusatz; }

    // The checks passed: the subclass reads the store and calls erstellen (or fehlgeschlagen).
    virtual void exportieren() = 0;
    // Runs bauen on a worker and offers its bytes to the save dialog, unless the screen has closed
    // meanwhile. Then: "Abbruch." when cancelled, else gespeichert(path) gives the messages.
    void erstellen(std::function<QByteArray()> bauen, const QString &dialogTitel, const QString &dateiname,
                   std::function<QStringList(const QString &pfad)> gespeichert);
    // Failures found before the worker starts.
    void fehlgeschlagen(const QString &grund);
    // A progress display beside the busy button; shown while the worker runs, closed before the
    // save dialog opens.
    virtual void zeigeFortschritt(bool aktiv) { Q_UNUSED(aktiv); }

    ScreenContext m_ctx;

private:
    void setBusy(bool busy);
    void beenden(const QStringList &meldungen, bool fehler);

    ScreenScaffold *m_scaffold;
    QWidget *m_leer = nullptr;
    QWidget *m_inhalt;
    QVBoxLayout *m_zusatz;
    ExportAuswahl *m_auswahl;
    BusyButton *m_export;
    bool m_busy = false;
};
