/*
 * Lists the safety copies of the database and restores the one the user picks. laden() reads the
 * copies on a worker thread and passes them to zeigen(), which fills the list; each change of
 * selection then decides whether the button is enabled. wiederherstellen() asks for confirmation,
 * replaces the store on a worker thread and ends in fertig(). That method reloads the list after a
 * failure; after a success it reopens the database, signs out and returns to the home route. While
 * m_loading or m_restoring is set, no restore can be started.
 */
#include "screens/settings/sicherungskopien_abschnitt.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "app/navigator.h"
#include "core/current_failure.h"
#include "core/future_watch.h"
#include "database/app_database.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "screens/settings/sicherungskopie_dialog.h"
#include "widgets/busy_button.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"

namespace {

// Item data role for an entry's index in m_eintraege, which leads wiederherstellen() from the
// selected row back to its entry.
constexpr int kRolleIndex = Qt::UserRole + 1;

}  // namespace

SicherungskopienAbschnitt::SicherungskopienAbschnitt(ScreenContext context, QWidget *parent)
    : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("sicherungskopien"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);

    auto *titel = new QLabel(kTitel, this);
    titel->setObjectName(QStringLiteral("sicherungskopienTitel"));
    titel->setTextFormat(Qt::PlainText);
    titel->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    col->addWidget(titel);

    auto *hinweis = new QLabel(
        QStringLiteral("Das Programm legt jeden Tag und vor jedem Import, Upgrade und jeder Wiederherstellung eine "
                       "Sicherungskopie an. Eine Wiederherstellung ersetzt die Daten aller Konten."),
        this);
    hinweis->setTextFormat(Qt::PlainText);
    hinweis->setWordWrap(true);
    col->addWidget(hinweis);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("sicherungskopienStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    col->addWidget(m_status);

    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("sicherungskopienListe"));
    m_liste->setAccessibleName(kTitel);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setMinimumHeight(200);
    m_liste->setWordWrap(true);
    titel->setBuddy(m_liste);
    col->addWidget(m_liste);
    connect(m_liste, &QListWidget::itemSelectionChanged, this, &SicherungskopienAbschnitt::auswahlGeaendert);
    // Activating a row bypasses the button and its enabled state, which is why wiederherstellen()
    // tests the same conditions again.
    connect(m_liste, &QListWidget::itemActivated, this, [this] { wiederherstellen(); });

    m_restore = new BusyButton(QStringLiteral("Wiederherstellen"), this);
    m_restore->setObjectName(QStringLiteral("wiederherstellen"));
    m_restore->setBusyText(QStringLiteral("Stelle wieder her…"));
    m_restore->setProperty("role", QStringLiteral("destructive"));
    m_restore->setEnabled(false);
    connect(m_restore, &QPushButton::clicked, this, &SicherungskopienAbschnitt::wiederherstellen);
    col->addWidget(m_restore, 0, Qt::AlignLeft);

    // Sets the outline of the still empty list; laden() returns before its result is there, and
    // zeigen() colours the rows later.
    faerben();
    laden();
}

QString SicherungskopienAbschnitt::anlassText(SicherungsAnlass anlass)
{
    switch (anlass) {
        case SicherungsAnlass::Taeglich:
            return QStringLiteral("täglich");
        case SicherungsAnlass::VorImport:
            return QStringLiteral("vor Import");
        case SicherungsAnlass::VorUpgrade:
            return QStringLiteral("vor Upgrade");
        case SicherungsAnlass::VorWiederherstellung:
            return QStringLiteral("vor Wiederherstellung");
    }
    // Reached only by a value outside the four cases above, which gets an empty text.
    return QString();
}

QString SicherungskopienAbschnitt::zeile(const SicherungskopienDienst::Eintrag &eintrag)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString wann = eintrag.zeit.toString(QStringLiteral("dd.MM.yyyy, HH:mm:ss")) + QStringLiteral(" Uhr");
    const QString anlass = anlassText(eintrag.anlass);
    if (!eintrag.befund.intakt)
        return QStringLiteral("%1 · %2 · beschädigt, nicht wählbar").arg(wann, anlass);
    return QStringLiteral("%1 · %2 · %3 %4, %5 %6")
        .arg(wann, anlass, german.toString(eintrag.befund.dienste),
             eintrag.befund.dienste == 1 ? QStringLiteral("Dienst") : QStringLiteral("Dienste"),
             german.toString(eintrag.befund.musiker), QStringLiteral("Musiker"));
}

void SicherungskopienAbschnitt::laden()
{
    // A call during a running read is dropped; the list is filled once by the read already under
    // way.
    if (m_loading)
        return;
    m_loading = true;
    m_status->setText(QStringLiteral("Sicherungskopien werden gelesen…"));
    m_status->show();
    m_restore->setEnabled(false);
    // The path is fetched here and captured by value, so the worker uses neither the registry nor
    // this widget.
    const QString store = m_ctx.registry.appDatabaseProvider().filePath();
    QFuture<QList<SicherungskopienDienst::Eintrag>> future =
        QtConcurrent::run([store] { return SicherungskopienDienst::auflisten(store); });
    whenFinished(future, this, [this](const QList<SicherungskopienDienst::Eintrag> &eintraege) {
        // Must be cleared before zeigen(), whose closing call to auswahlGeaendert() would
        // otherwise keep the button disabled.
        m_loading = false;
        zeigen(eintraege);
    });
}

void SicherungskopienAbschnitt::zeigen(const QList<SicherungskopienDienst::Eintrag> &eintraege)
{
    // The stored list and the rows are replaced together, because each row's index refers to this
    // list.
    m_eintraege = eintraege;
    m_liste->clear();
    for (int i = 0; i < eintraege.size(); ++i) {
        auto *item = new QListWidgetItem(zeile(eintraege[i]), m_liste);
        item->setData(kRolleIndex, i);
        if (!eintraege[i].befund.intakt) {
            // Damaged: shown, but neither selectable nor enabled.
            item->setFlags(Qt::NoItemFlags);
            // The finding comes from the file: escaped, never read as markup.
            item->setToolTip(QStringLiteral("<qt>%1</qt>").arg(eintraege[i].befund.fehler.toHtmlEscaped()));
        }
    }
    // Runs after the rows are filled, as it recognises damaged copies by the flags set in the
    // loop.
    faerben();
    if (eintraege.isEmpty()) {
        m_status->setText(QStringLiteral("Noch keine Sicherungskopien vorhanden."));
        m_status->show();
    } else {
        m_status->hide();
    }
    // Called directly so that the button matches the new rows even if no selection signal arrives.
    auswahlGeaendert();
}

void SicherungskopienAbschnitt::changeEvent(QEvent *event)
{
    // faerben() sets the style sheet on the list and not on this widget, so the resulting style
    // change does not come back here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        faerben();
    QWidget::changeEvent(event);
}

// The list's outline, in the primary colour while it has the keyboard focus, and damaged copies
// in the destructive colour of the current theme.
void SicherungskopienAbschnitt::faerben()
{
    const ThemeColors &c = ThemeColors::current();
    // Border and padding add up to 2px in both states (1 + 1 without focus, 2 + 0 with it), so the
    // rows do not shift when the focus changes.
    m_liste->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid %1; border-radius: 4px; padding: 1px; }"
                                          "QListWidget:focus { border: 2px solid %2; padding: 0px; }")
                               .arg(c.divider.name(), c.primary.name()));
    const QColor destructive = c.destructive;
    for (int row = 0; row < m_liste->count(); ++row) {
        QListWidgetItem *item = m_liste->item(row);
        // The item's own flag is tested, which stays as it is when the whole list is disabled
        // during a restore.
        if (!(item->flags() & Qt::ItemIsEnabled))
            item->setForeground(destructive);
    }
}

void SicherungskopienAbschnitt::auswahlGeaendert()
{
    const QList<QListWidgetItem *> gewaehlt = m_liste->selectedItems();
    // The size test stands before first(), which must not be called on an empty selection.
    m_restore->setEnabled(!m_restoring && !m_loading && gewaehlt.size() == 1 &&
                          (gewaehlt.first()->flags() & Qt::ItemIsEnabled));
}

void SicherungskopienAbschnitt::wiederherstellen()
{
    const QList<QListWidgetItem *> gewaehlt = m_liste->selectedItems();
    if (m_restoring || m_loading || gewaehlt.size() != 1 || !(gewaehlt.first()->flags() & Qt::ItemIsEnabled))
        return;
    // Copied rather than referenced, because the dialog below runs its own event loop in which
    // m_eintraege could be replaced. An index out of range gives a default-made entry.
    const SicherungskopienDienst::Eintrag eintrag = m_eintraege.value(gewaehlt.first()->data(kRolleIndex).toInt());
    if (!eintrag.befund.intakt)
        return;

    // This widget can be destroyed while exec() runs, and the dialog goes with it as its child.
    // Both pointers then read as null, and the method ends without touching a member.
    const QPointer<SicherungskopienAbschnitt> self(this);
    const QPointer<SicherungskopieDialog> dialog = new SicherungskopieDialog(eintrag.zeit, this);
    const int answer = dialog->exec();
    if (!self || !dialog)
        return;
    // The dialog would otherwise live as long as its parent, one more for each question asked.
    delete dialog;
    if (answer != QDialog::Accepted)
        return;

    // The flag blocks a second start, and the disabled list keeps the selection unchanged until
    // fertig() lifts both.
    m_restoring = true;
    m_restore->setBusy(true);
    m_liste->setEnabled(false);
    const QString store = m_ctx.registry.appDatabaseProvider().filePath();
    const QString kopie = eintrag.pfad;
    // An exception is turned into its text inside the worker, so the result is always a string; an
    // empty one stands for success, which is what fertig() tests.
    QFuture<QString> future = QtConcurrent::run([store, kopie]() -> QString {
        try {
            SicherungskopienDienst::wiederherstellen(store, kopie);
            return QString();
        } catch (...) {
            return currentFailureText();
        }
    });
    whenFinished(future, this, [this](const QString &fehler) { fertig(fehler); });
}

void SicherungskopienAbschnitt::fertig(const QString &fehler)
{
    // Undone first for both outcomes, so that after a failure the section can be used again.
    m_restoring = false;
    m_restore->setBusy(false);
    m_liste->setEnabled(true);
    if (!fehler.isEmpty()) {
        m_ctx.snackBar.showError(fehler);
        // Reads the folder again, since an attempt that failed may already have added a copy;
        // zeigen() then also sets the button anew.
        laden();
        return;
    }
    // The signing out below may take this screen away: only the context is used from here on.
    const ScreenContext ctx = m_ctx;
    // The store is another now: it is opened anew (a copy of an older version is upgraded), and the
    // accounts are the copy's, so everybody signs in anew.
    ctx.registry.appDatabaseProvider().reopen();
    try {
        ctx.registry.authStateProvider().logout();
    } catch (...) {
        // A failed sign-out is only logged: the store has already been replaced, so the message
        // and the way to the home route must still follow.
        qWarning() << "Abmelden nach der Wiederherstellung:" << currentFailureText();
    }
    ctx.snackBar.showMessage(kWiederhergestellt);
    ctx.navigator.pushNamedAndRemoveAll(Navigator::kHomeRoute);
}
