/*
 * Turns the stored update settings into at most one notice for each version. start reads the
 * settings, picks the address and begins the check, then returns; the lambda handles the answer
 * later. As screens can close in between, the lambda tests the screen, the offer and the snack bar
 * before it shows anything.
 */
#include "screens/settings/automatische_update_pruefung.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <exception>

#include "app/navigator.h"
#include "core/future_watch.h"
#include "database/tables.h"
#include "screens/settings/update_dialog.h"
#include "services/settings/einstellungen_service.h"
#include "widgets/snack_bar_host.h"

void AutomatischeUpdatePruefung::start(ScreenContext context, QWidget *screen, const UpdateService::Options &options)
{
    std::optional<Einstellungen> einstellungen;
    try {
        einstellungen = EinstellungenService(context.registry).rowForCurrentOrDefaultMusician();
    } catch (const std::exception &) {
        // Settings that cannot be read count as no wish for automatic updates, so no request is
        // sent.
        return;
    }
    if (!einstellungen || einstellungen->updateModus != EinstellungenService::kModusAutomatisch)
        return;
    // An address that is missing or empty in the settings falls back to the default one.
    const QString address = einstellungen->updateUrl && !einstellungen->updateUrl->isEmpty()
                                ? *einstellungen->updateUrl
                                : Tables::defaultUpdateUrl();

    const QPointer<SnackBarHost> snackBar(&context.snackBar);
    Navigator *navigator = &context.navigator;
    whenFinished(UpdateService::checkForUpdate(address, options), screen,
                 [snackBar, navigator, screen](const std::optional<UpdateInfo> &offer) {
                     // A closed main screen lives on until the event loop deletes it: it
                     // announces nothing any more.
                     if (!navigator->contains(screen))
                         return;
                     if (!offer || !snackBar || !UpdateService::isNewerThanCurrent(*offer))
                         return;
                     // The main screen initialises itself after every return from another screen:
                     // a version already announced in this run is not announced again.
                     static QSet<QString> announced;
                     if (announced.contains(offer->version))
                         return;
                     // Remembered for the whole process, not per screen: after "2.1" was
                     // announced, a later check that finds "2.1" stays quiet, but "2.2" is shown.
                     announced.insert(offer->version);

                     SnackBarHost::Message message;
                     message.text = snackBarText(offer->version);
                     message.durationMs = SnackBarHost::kUntilClosed;
                     message.actionLabel = kDetails;
                     // Copied because the action may be clicked long after this callback and its
                     // offer reference have ended.
                     const UpdateInfo info = *offer;
                     message.action = [snackBar, info] {
                         if (snackBar)
                             UpdateDialog::show(snackBar->window(), info);
                     };
                     snackBar->showMessage(message);
                 });
}
