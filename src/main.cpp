#include <QApplication>
#include <QFileInfo>
#include <clocale>

#include "app/my_app.h"
#include "app/sicherungskopien_start.h"
#include "core/first_frame.h"
#include "database/app_database.h"
#include "platform/core/desktop_link_launcher.h"
#include "platform/core/settings_preference_store.h"
#include "platform/core/standard_documents_folder.h"
#include "platform/ui/qt_file_dialogs.h"
#include "platform/ui/qt_print_dialog.h"
#include "providers/registry.h"
#include "services/settings/einstellungen_service.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // QApplication takes the number format from the environment; the workbook writer formats
    // numbers with it and must write "12.5", never "12,5".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("Vestra"));
    QApplication::setApplicationName(QStringLiteral("VestraDienst"));
    QApplication::setApplicationDisplayName(MyApp::kWindowTitle);
    QApplication::setApplicationVersion(QStringLiteral("2.0.0-dev.1"));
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
