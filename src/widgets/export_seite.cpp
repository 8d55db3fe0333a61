/*
 * Leads an export from the button to the saved file. exportStarten checks the choice and calls the
 * subclass's exportieren, which hands a build function to erstellen; that runs it on a worker and
 * continues in the GUI thread with the save dialog. Success, cancelling and failure meet in
 * beenden, which shows the messages and emits exportBeendet, whereas a screen closed meanwhile
 * ends silently. m_busy spans the worker and the dialog and blocks a second start.
 */
#include "widgets/export_seite.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "app/navigator.h"
#include "core/future_watch.h"
#include "providers/registry.h"
#include "widgets/busy_button.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/title_bar.h"

namespace {

const QString kFehlgeschlagen = QStringLiteral("Export fehlgeschlagen: ");

// What the worker hands back: the workbook, or why there is none. No exception crosses threads.
struct Ergebnis
{
    QByteArray bytes;
    // Alone decides between success and failure: with an empty text even empty bytes go on to the
    // save dialog.
    QString fehler;
};

}  // namespace

ExportSeite::ExportSeite(ScreenContext context, const QString &titel, const QString &hilfeThema,
                         ExportAuswahl::Umschaltregel regel, QWidget *parent)
    : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(titel, this);
    outer->addWidget(m_scaffold);
    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackVisible(true);
    connect(bar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
    bar->addHelpButton(this, hilfeThema);

    QWidget *column = m_scaffold->contentWidget();
    // Selection, extra widgets and button share one container so that zeigeDaten can switch them
    // together.
    m_inhalt = new QWidget(column);
    auto *inhalt = new QVBoxLayout(m_inhalt);
    inhalt->setContentsMargins(0, 0, 0, 0);
    inhalt->setSpacing(16);
    m_auswahl = new ExportAuswahl(regel, m_inhalt);
    inhalt->addWidget(m_auswahl);
    m_zusatz = new QVBoxLayout;
    m_zusatz->setContentsMargins(0, 0, 0, 0);
    inhalt->addLayout(m_zusatz);
    m_export = neuerExportButton(m_inhalt);
    m_export->setObjectName(QStringLiteral("exportButton"));
    inhalt->addWidget(m_export);
    connect(m_export, &QPushButton::clicked, this, &ExportSeite::exportStarten);
    m_scaffold->content()->addWidget(m_inhalt);
    m_scaffold->content()->addStretch(1);
}

BusyButton *ExportSeite::neuerExportButton(QWidget *parent)
{
    auto *button = new BusyButton(QStringLiteral("Daten exportieren"), parent);
    button->setProperty("role", QStringLiteral("save"));
    button->setAutoDefault(true);
    button->setMinimumHeight(44);
    return button;
}

// Only inserts the page, above the selection; zeigeDaten has to follow to decide which of the two
// is visible.
void ExportSeite::setLeerseite(QWidget *leer)
{
    m_leer = leer;
    m_scaffold->content()->insertWidget(0, leer);
}

void ExportSeite::zeigeDaten(bool daten)
{
    if (m_leer)
        m_leer->setVisible(!daten);
    m_inhalt->setVisible(daten);
}

void ExportSeite::exportStarten()
{
    // The method is public, so a call can arrive without the button while an export is running.
    if (m_busy)
        return;
    if (const std::optional<QString> grund = m_auswahl->hinderungsgrund()) {
        m_ctx.snackBar.showMessage(*grund);
        return;
    }
    // The busy state is not set yet at this point; erstellen sets it.
    exportieren();
}

void ExportSeite::setBusy(bool busy)
{
    m_busy = busy;
    m_export->setBusy(busy);
    m_auswahl->setEnabled(!busy);
    zeigeFortschritt(busy);
}

void ExportSeite::fehlgeschlagen(const QString &grund)
{
    setBusy(false);
    beenden({kFehlgeschlagen + grund}, true);
}

// bauen runs outside the GUI thread, so it must own its data and not touch widgets. gespeichert
// runs in the GUI thread, and only once a path has come back.
void ExportSeite::erstellen(std::function<QByteArray()> bauen, const QString &dialogTitel, const QString &dateiname,
                            std::function<QStringList(const QString &)> gespeichert)
{
    setBusy(true);
    whenFinished(QtConcurrent::run([bauen = std::move(bauen)]() -> Ergebnis {
                     try {
                         return {bauen(), QString()};
                     } catch (const std::exception &e) {
                         return {QByteArray(), QString::fromUtf8(e.what())};
                     }
                 }),
                 this, [this, dialogTitel, dateiname, gespeichert = std::move(gespeichert)](const Ergebnis &ergebnis) {
                     // A screen closed meanwhile shows nothing and asks nothing.
                     if (!m_ctx.navigator.contains(this)) {
                         // Neither a message nor exportBeendet follows here.
                         setBusy(false);
                         return;
                     }
                     if (!ergebnis.fehler.isEmpty()) {
                         fehlgeschlagen(ergebnis.fehler);
                         return;
                     }
                     // Only the progress display closes; m_busy stays set, so no second export can
                     // start while the dialog is open.
                     zeigeFortschritt(false);
                     // The dialog may process events that destroy this screen, so both the error
                     // path and the normal one test guard before using a member.
                     const QPointer<ExportSeite> guard(this);
                     std::optional<QString> pfad;
                     try {
                         pfad = m_ctx.registry.platform().fileDialogs->saveFile(
                             dialogTitel, dateiname, QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"), ergebnis.bytes);
                     } catch (const std::exception &e) {
                         if (guard)
                             fehlgeschlagen(QString::fromUtf8(e.what()));
                         return;
                     }
                     if (!guard)
                         return;
                     setBusy(false);
                     // No path means the user cancelled, which is shown as an ordinary message,
                     // not as an error.
                     beenden(pfad ? gespeichert(*pfad) : QStringList{QStringLiteral("Abbruch.")}, false);
                 });
}

// Both callers have ended the busy state before, so a slot on exportBeendet may start the next
// export. The signal comes last, after messages and focus.
void ExportSeite::beenden(const QStringList &meldungen, bool fehler)
{
    for (const QString &meldung : meldungen) {
        if (fehler)
            m_ctx.snackBar.showError(meldung);
        else
            m_ctx.snackBar.showMessage(meldung);
    }
    m_export->setFocus(Qt::OtherFocusReason);
    emit exportBeendet();
}
