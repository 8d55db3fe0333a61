#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <clocale>
#include <cstdio>

#include "app/my_app.h"
#include "app/sicherungskopien_start.h"
#include "core/befehlszeile.h"
#include "core/first_frame.h"
#include "database/app_database.h"
#include "platform/core/desktop_link_launcher.h"
#include "platform/core/settings_preference_store.h"
#include "platform/core/standard_documents_folder.h"
#include "platform/ui/qt_file_dialogs.h"
#include "platform/ui/qt_print_dialog.h"
#include "providers/registry.h"
#include "services/settings/einstellungen_service.h"
#include "vars_und_consts.h"

namespace {

// The desktop entry, the icon and the metadata of the installed program are named after this id.
const QString kDesktopId = QStringLiteral("de.vestra.VestraDienst");

}  // namespace

int main(int argc, char *argv[])
{
    // "--version", "--help" and mistakes are answered before the application object exists, so they
    // need no display and never open a window.
    QStringList argumente;
    for (int i = 0; i < argc; ++i)
        argumente << QString::fromLocal8Bit(argv[i]);
    const Befehlszeile::Ergebnis befehl = Befehlszeile::auswerten(argumente);
    if (befehl.beenden) {
        std::fputs(befehl.ausgabe.toLocal8Bit().constData(), stdout);
        std::fputs(befehl.fehler.toLocal8Bit().constData(), stderr);
        return befehl.status;
    }

    QApplication app(argc, argv);
    // QApplication takes the number format from the environment; the workbook writer formats
    // numbers with it and must write "12.5", never "12,5".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("Vestra"));
    QApplication::setApplicationName(QStringLiteral("VestraDienst"));
    QApplication::setApplicationDisplayName(MyApp::kWindowTitle);
    QApplication::setApplicationVersion(VarsUndConsts::appVersion());
    // The desktop finds the installed entry and its icon by this id (on X11 by the window class, the
    // application name above, which the entry names); the window carries the same icon from the
    // program's own files, also where nothing is installed (the build folder, Windows).
    QGuiApplication::setDesktopFileName(kDesktopId);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/app/de.vestra.VestraDienst.svg")));
    MyApp::installGermanLocale(app);

    // The window's first frame comes before the sign-in check and the way to the login screen.
    FirstFrame::hold();

    // The platform, the database and the registry live until the process ends.
    static StandardDocumentsFolder documents;
    static SettingsPreferenceStore preferences;
    static QtFileDialogs fileDialogs;
    static QtPrintDialog printDialog;
    static DesktopLinkLauncher linkLauncher;
    Platform platform{&documents, &preferences, &fileDialogs, &printDialog, &linkLauncher};

    AppDatabase *database = AppDatabase::create(documents);
    static Registry registry(platform, database);
    // The first frame already has the saved theme. A store that does not exist yet has none, and is
    // created after the first frame by the sign-in check instead of before it.
    if (QFileInfo::exists(database->filePath()))
        EinstellungenService::applyStartupTheme(registry);

    MyApp myApp(registry, app);
    myApp.start();
    SicherungskopienStart::einrichten(registry, myApp.snackBar());
    return app.exec();
}
