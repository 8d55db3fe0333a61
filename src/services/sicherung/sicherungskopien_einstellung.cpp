/*
 * Reads and writes the switch for automatic copies in the preference store; a failed read is
 * logged and counts as on, while an exception from writing reaches the caller.
 */
#include "services/sicherung/sicherungskopien_einstellung.h"

#include <QDebug>

#include "core/current_failure.h"
#include "platform/core/i_preference_store.h"

bool SicherungskopienEinstellung::automatisch(IPreferenceStore *store)
{
    if (!store)
        return true;
    try {
        return store->boolean(kSchluessel).value_or(true);
    } catch (...) {
        qWarning() << "Einstellung der Sicherungskopien nicht lesbar:" << currentFailureText();
        return true;
    }
}

void SicherungskopienEinstellung::setAutomatisch(IPreferenceStore &store, bool an)
{
    store.setBool(kSchluessel, an);
}
