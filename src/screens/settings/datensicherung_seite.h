#pragma once

#include <QWidget>

#include "app/screen_context.h"

class BusyButton;
class QLabel;
class QToolButton;
class ScreenScaffold;

// "Datensicherung": saves the signed-in account's data to a JSON backup file and restores it
// from one. After a restore the program starts again from its home route with the restored data.
class DatensicherungSeite : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Datensicherung");
    static inline const QString kHelpTopic = QStringLiteral("datensicherung");

    explicit DatensicherungSeite(ScreenContext context, QWidget *parent = nullptr);

    // "Daten exportieren": builds the backup and offers to save it.
    void exportieren();
    // "Daten importieren": asks, lets the user choose a backup and restores it.
    void importieren();

    bool isExporting() const { return m_exporting; }
    bool isImporting() const { return m_importing; }
    BusyButton *exportButton() const { return m_exportButton; }
    BusyButton *importButton() const { return m_importButton; }
    QLabel *introLabel() const { return m_intro; }
    QToolButton *helpButton() const { return m_helpButton; }
    ScreenScaffold *scaffold() const { return m_scaffold; }

protected:
    void changeEvent(QEvent *event) override;

private:
    bool isShown() const;
    void runExport();
    // Shows the import run as busy until it is over.
    void followImport(QObject *run);
    void setExporting(bool running);
    void setImporting(bool running);
    void refreshStyle();

    ScreenContext m_ctx;
    ScreenScaffold *m_scaffold;
    QToolButton *m_helpButton;
    QLabel *m_intro;
    BusyButton *m_exportButton;
    BusyButton *m_importButton;
    bool m_exporting = false;
    bool m_importing = false;
    bool m_styleRefreshPending = false;
};
