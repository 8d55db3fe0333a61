#pragma once

#include <QList>
#include <QWidget>

#include "app/screen_context.h"
#include "models/row_map.h"

class BusyButton;
class ExportAuswahl;
class QLabel;
class QStackedWidget;
class QToolButton;
class ScreenScaffold;

// Produces the office form "Mitteilung über geleistete kirchenmusikalische Einsätze" of the church
// administrative office of Quellfurt for the current musician: the user ticks employers, limits the
// period by two moments or by a year and saves one PDF with a form per ticked employer.
//
// The lists read for the form belong to this opening of the screen: they start empty and are loaded
// anew each time, so nothing of an earlier visit (perhaps of another account) is shown or exported.
class PdfQuellfurtExport : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitel = QStringLiteral("Erstellen von PDF");
    static inline const QString kTitelOhneDaten = QStringLiteral("Erstellen von Export => PDF");
    static inline const QString kKeineDaten = QStringLiteral("Keine Daten vorhanden!");
    static inline const QString kKeineDatenText =
        QStringLiteral("Bitte erfassen Sie zuerst mindestens einen Diensteinsatz und wählen Sie einen Benutzer aus.");
    static inline const QString kHinweis = QStringLiteral(
        " - Hinweis: Punkte 5. Fortbildung und 6. Krankheit werden für die PDF-Ausgabe (Quellfurt-Hainau) noch "
        "nicht unterstüzt");
    static inline const QString kExportieren = QStringLiteral("Daten exportieren");
    static inline const QString kHilfeThema = QStringLiteral("pdf_quellfurt");

    explicit PdfQuellfurtExport(ScreenContext context, QWidget *parent = nullptr);

    // The note after a save when services of the period stand in no line of the form.
    static QString nichtErfasstText(int anzahl);

    bool isLoaded() const { return m_loaded; }
    bool isBusy() const;
    const QList<RowMap> &excelList() const { return m_excelList; }
    const QList<RowMap> &excelGemeindeList() const { return m_excelGemeindeList; }
    const QList<RowMap> &excelBenutzerList() const { return m_excelBenutzerList; }
    ExportAuswahl *auswahl() const { return m_auswahl; }
    BusyButton *exportButton() const { return m_export; }
    QToolButton *helpButton() const { return m_help; }
    // Whether the "Keine Daten vorhanden!" page is shown.
    bool showsNoData() const;

    // "Daten exportieren": checks the choice, builds the document (the layout runs on a worker) and
    // offers it to the save dialog.
    void exportieren();

signals:
    void loaded();
    void exportFinished();

private:
    void load();
    void zeigeSeite();

    ScreenContext m_ctx;
    ScreenScaffold *m_scaffold;
    QToolButton *m_help;
    QStackedWidget *m_pages;
    QWidget *m_loadingPage;
    QWidget *m_emptyPage;
    QWidget *m_formPage;
    ExportAuswahl *m_auswahl;
    BusyButton *m_export;
    bool m_loaded = false;

    QList<RowMap> m_excelList;
    QList<RowMap> m_excelGemeindeList;
    QList<RowMap> m_excelBenutzerList;
};
