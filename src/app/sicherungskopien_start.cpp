/*
 * Connects the copies' messages to the snack bar at once and leaves the daily copy to a deferred
 * step, which opens the store, gives up if that fails, and otherwise starts the copy if the
 * preference allows it.
 */
#include "app/sicherungskopien_start.h"

#include <QObject>

#include "core/current_failure.h"
#include "core/first_frame.h"
#include "database/app_database.h"
#include "database/sicherungskopie_ablage.h"
#include "providers/registry.h"
#include "services/sicherung/sicherungskopien_dienst.h"
#include "services/sicherung/sicherungskopien_einstellung.h"
#include "services/sicherung/sicherungskopien_meldung.h"
#include "widgets/snack_bar_host.h"

void SicherungskopienStart::einrichten(Registry &registry, SnackBarHost &snackBar)
{
    // The snack bar is also the context object, so the connection ends with it and the captured
    // reference is not used afterwards.
    QObject::connect(&SicherungskopienMeldung::instanz(), &SicherungskopienMeldung::anzeigen, &snackBar,
                     [&snackBar](const QString &text) { snackBar.showError(text); });
    // Deferred after the sign-in check, which opens (and upgrades) the store first.
    FirstFrame::defer(&snackBar, [&registry, &snackBar] {
        AppDatabase &database = registry.appDatabaseProvider();
        try {
            database.connection();
        } catch (...) {
            const QString failure = currentFailureText();
            if (failure.startsWith(SicherungskopieAblage::kVorUpgradeFehlgeschlagen))
                snackBar.showError(failure);
            // Other failures end here without a message, and no copy is started.
            return;
        }
        if (SicherungskopienEinstellung::automatisch(registry.platform().preferences))
            SicherungskopienDienst::taeglichImHintergrund(database.filePath());
    });
}
