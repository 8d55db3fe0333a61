#pragma once

#include <QString>

#include "app/screen_context.h"
#include "services/update/update_service.h"

class QWidget;

// The update check the main screen starts by itself, when the musician's settings ask for
// automatic updates. A newer version is announced once per run of the program: a snack bar that
// stays until it is closed, whose action "Details" opens the update dialog. Every failure is silent.
class AutomatischeUpdatePruefung
{
public:
    static inline const QString kDetails = QStringLiteral("Details");
    static QString snackBarText(const QString &version)
    {
        return QStringLiteral("Update verfügbar: Version ") + version;
    }

    // Not awaited: the answer is shown only if the screen is still there by then. options bound the
    // request (tests hand in the authority of their local server and short limits).
    static void start(ScreenContext context, QWidget *screen, const UpdateService::Options &options = {});
};
