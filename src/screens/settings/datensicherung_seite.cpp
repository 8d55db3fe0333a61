#include "screens/settings/datensicherung_seite.h"

#include <QEvent>
#include <QIODevice>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <optional>

#include "app/navigator.h"
#include "core/current_failure.h"
#include "core/future_watch.h"
#include "database/app_database.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "screens/settings/daten_importieren_dialog.h"
#include "screens/settings/sicherungskopien_abschnitt.h"
#include "services/backup/backup_service.h"
#include "services/sicherung/sicherungskopien_dienst.h"
#include "services/sicherung/sicherungskopien_einstellung.h"
#include "widgets/busy_button.h"
#include "widgets/icons.h"
#include "widgets/progress_ring.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

// The orange of the import button, with white text in both themes.
const QColor kImportOrange(0xE6, 0x51, 0x00);

// A confirmed import, from the choice of the file to its result, is marked by a small object that
// belongs to the navigator: the navigator outlives every screen, so leaving the backup screen while
// a large file is still being checked does not drop the import, and a backup screen opened
// meanwhile sees that one runs. The object goes when the import is over.
const QString kRunningImport = QStringLiteral("laufenderBackupImport");

QObject *runningImport(Navigator &navigator)
{
    return navigator.findChild<QObject *>(kRunningImport, Qt::FindDirectChildrenOnly);
}

// The outcome of the first reading of a chosen file.
struct Check
{
    std::optional<BackupService::FileCheck> file;
    QString error;
};

// Ends an import with its result, shown on whatever screen is showing now.
void failImport(const ScreenContext &ctx, QObject *run, const QString &message)
{
    ctx.snackBar.showError(QStringLiteral("Import fehlgeschlagen: ") + message);
    run->deleteLater();
}

std::optional<qint64> signedInAccount(Registry &registry)
{
    const std::optional<AppUser> &user = registry.authStateProvider().state().user;
    return user ? user->userId : std::nullopt;
}

void restore(const ScreenContext &ctx, QObject *run, const std::shared_ptr<QIODevice> &file, const Check &check,
             std::optional<qint64> account)
{
    if (!check.file) {
        failImport(ctx, run, check.error);
        return;
    }
    // The data replaced are those of the account that confirmed the import, never another's
    // that signed in while the file was being checked.
    if (signedInAccount(ctx.registry) != account) {
        failImport(ctx, run, QStringLiteral("Die Anmeldung hat sich während der Prüfung geändert."));
        return;
    }
    try {
        BackupService service(ctx.registry.appDatabaseProvider(), ctx.registry.authStateProvider().state().user);
        service.importFromJson(*file, *check.file);
    } catch (...) {
        failImport(ctx, run, currentFailureText());
        return;
    }
    run->deleteLater();
    ctx.snackBar.showMessage(QStringLiteral("Backup erfolgreich wiederhergestellt."));
    // Every screen is built again from the home route and reads the restored data.
    ctx.navigator.pushNamedAndRemoveAll(Navigator::kHomeRoute);
}

void checkInBackground(const ScreenContext &ctx, QObject *run, const std::shared_ptr<QIODevice> &file)
{
    const std::optional<qint64> account = signedInAccount(ctx.registry);
    // The first reading touches no database: a large file is read through on a worker while the
    // window stays responsive.
    // A file that passed is imported only after the safety copy of the store (unless switched off).
    const bool copy = SicherungskopienEinstellung::automatisch(ctx.registry.platform().preferences);
    const QString store = ctx.registry.appDatabaseProvider().filePath();
    QFuture<Check> future = QtConcurrent::run([file, copy, store]() -> Check {
        Check result;
        try {
            result.file = BackupService::checkFile(*file);
        } catch (...) {
            result.error = currentFailureText();
        }
        if (result.file && copy)
            SicherungskopienDienst::versuchen(store, SicherungsAnlass::VorImport);
        return result;
    });
    whenFinished(future, run,
                 [ctx, run, file, account](const Check &check) { restore(ctx, run, file, check, account); });
}

}  // namespace

DatensicherungSeite::DatensicherungSeite(ScreenContext context, QWidget *parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The body uses the whole width of the window.
    m_scaffold = new ScreenScaffold(kTitle, this, QWIDGETSIZE_MAX);
    outer->addWidget(m_scaffold);

    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackVisible(true);
    connect(bar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
    m_helpButton = bar->addHelpButton(this, kHelpTopic);

    QVBoxLayout *col = m_scaffold->content();
    col->setSpacing(16);
    m_intro = new QLabel(
        QStringLiteral("Exportieren Sie Ihre Daten als JSON-Datei oder stellen Sie sie aus einem Backup wieder her."),
        this);
    m_intro->setObjectName(QStringLiteral("datensicherungIntro"));
    m_intro->setTextFormat(Qt::PlainText);
    m_intro->setWordWrap(true);
    m_intro->setStyleSheet(QStringLiteral("font-size: 14pt;"));
    col->addWidget(m_intro);
    col->addSpacing(8);

    m_exportButton = new BusyButton(QStringLiteral("Daten exportieren"), this);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setBusyText(QStringLiteral("Exportiere…"));
    connect(m_exportButton, &QPushButton::clicked, this, &DatensicherungSeite::exportieren);
    col->addWidget(m_exportButton);

    m_importButton = new BusyButton(QStringLiteral("Daten importieren"), this);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    m_importButton->setBusyText(QStringLiteral("Importiere…"));
    connect(m_importButton, &QPushButton::clicked, this, &DatensicherungSeite::importieren);
    col->addWidget(m_importButton);
    // A restore from a safety copy replaces every account's data: administrators only.
    if (m_ctx.registry.authStateProvider().state().isAdmin())
        col->addWidget(new SicherungskopienAbschnitt(m_ctx, this));
    col->addStretch(1);

    for (BusyButton *button : {m_exportButton, m_importButton}) {
        button->setIconSize(QSize(24, 24));
        button->setMinimumHeight(56);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(true);  // Enter works like Space
    }
    refreshStyle();
    setFocusProxy(m_exportButton);
    // An import confirmed on an earlier backup screen may still run.
    if (QObject *run = runningImport(m_ctx.navigator))
        followImport(run);
}

void DatensicherungSeite::changeEvent(QEvent *event)
{
    // Icons and the import button are drawn for one theme; after a change they follow the new one.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_styleRefreshPending) {
        m_styleRefreshPending = true;
        QTimer::singleShot(0, this, [this] {
            m_styleRefreshPending = false;
            refreshStyle();
        });
    }
    QWidget::changeEvent(event);
}

void DatensicherungSeite::refreshStyle()
{
    const ThemeColors &c = ThemeColors::current();
    m_exportButton->setIdleIcon(Icons::icon(QStringLiteral("download"), c.primary));
    m_importButton->setIdleIcon(Icons::icon(QStringLiteral("upload"), QColor(Qt::white)));
    const QString large = QStringLiteral("font-size: 13pt; padding: 12px 24px; border-radius: 24px; outline: none;");
    m_exportButton->setStyleSheet(QStringLiteral("QPushButton { %1 }").arg(large));
    QColor dimmed = kImportOrange;
    dimmed.setAlphaF(0.55);
    m_importButton->setStyleSheet(
        QStringLiteral("QPushButton { %1 background: %2; color: #FFFFFF; border-color: transparent; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:focus { border-color: %4; }"
                       "QPushButton:disabled { background: %5; color: #FFFFFF; }")
            .arg(large, kImportOrange.name(), kImportOrange.darker(110).name(), c.text.name(),
                 dimmed.name(QColor::HexArgb)));
    // The circle on the orange button is white like its text.
    m_importButton->ring()->setColor(Qt::white);
}

bool DatensicherungSeite::isShown() const
{
    return m_ctx.navigator.contains(this);
}

void DatensicherungSeite::setExporting(bool running)
{
    m_exporting = running;
    m_exportButton->setBusy(running);
}

void DatensicherungSeite::setImporting(bool running)
{
    m_importing = running;
    m_importButton->setBusy(running);
}

void DatensicherungSeite::exportieren()
{
    if (m_exporting)
        return;
    setExporting(true);
    // The busy button is drawn before the database is read.
    QTimer::singleShot(0, this, &DatensicherungSeite::runExport);
}

void DatensicherungSeite::runExport()
{
    const QPointer<DatensicherungSeite> self(this);
    try {
        BackupService service(m_ctx.registry.appDatabaseProvider(), m_ctx.registry.authStateProvider().state().user);
        const QByteArray bytes = service.exportToJson();
        const QString name = BackupService::proposedFileName(QDateTime::currentDateTime());
        IFileDialogs *dialogs = m_ctx.registry.platform().fileDialogs;
        if (!dialogs)
            throw std::runtime_error("Kein Dateidialog verfügbar");
        const std::optional<QString> path =
            dialogs->saveFile(QStringLiteral("Backup speichern"), name, QStringLiteral("JSON-Datei (*.json)"), bytes);
        // The dialog ran its own event loop: the screen may have closed meanwhile.
        if (self && isShown() && path)
            m_ctx.snackBar.showMessage(QStringLiteral("Backup gespeichert: ") + *path);
    } catch (...) {
        const QString failure = currentFailureText();
        if (self && isShown())
            m_ctx.snackBar.showError(QStringLiteral("Export fehlgeschlagen: ") + failure);
    }
    if (self)
        setExporting(false);
}

void DatensicherungSeite::followImport(QObject *run)
{
    setImporting(true);
    connect(run, &QObject::destroyed, this, [this] { setImporting(false); });
}

void DatensicherungSeite::importieren()
{
    if (m_importing || runningImport(m_ctx.navigator))
        return;
    const bool admin = m_ctx.registry.authStateProvider().state().isAdmin();
    const QPointer<DatensicherungSeite> self(this);
    const QPointer<DatenImportierenDialog> dialog = new DatenImportierenDialog(admin, this);
    const int answer = dialog->exec();
    if (!self || !dialog)
        return;
    delete dialog;
    if (answer != QDialog::Accepted || !isShown() || runningImport(m_ctx.navigator))
        return;

    auto *run = new QObject(&m_ctx.navigator);
    run->setObjectName(kRunningImport);
    followImport(run);
    const ScreenContext ctx = m_ctx;
    // Deleted on the thread it belongs to, whichever of screen and check lets go of it last.
    std::shared_ptr<QIODevice> file;
    try {
        IFileDialogs *dialogs = ctx.registry.platform().fileDialogs;
        if (!dialogs)
            throw std::runtime_error("Kein Dateidialog verfügbar");
        std::unique_ptr<QIODevice> chosen =
            dialogs->openFileStream(QStringLiteral("Backup-Datei auswählen"), QString());
        if (chosen)
            file = std::shared_ptr<QIODevice>(chosen.release(), [](QIODevice *device) { device->deleteLater(); });
    } catch (...) {
        failImport(ctx, run, BackupService::kEmptyFile);
        return;
    }
    if (!file) {
        run->deleteLater();  // cancelled: no message
        return;
    }
    if (file->size() == 0) {
        failImport(ctx, run, BackupService::kEmptyFile);
        return;
    }
    checkInBackground(ctx, run, file);
}
