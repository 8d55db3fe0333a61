#pragma once

#include <QString>

class IPreferenceStore;

// "Automatische Sicherungskopien": on unless switched off, kept in the per-user preference store
// because it belongs to the installation, not to one musician's settings.
class SicherungskopienEinstellung
{
public:
    static inline const QString kSchluessel = QStringLiteral("automatische_sicherungskopien");

    // On without a store, without a value and when the store cannot be read.
    static bool automatisch(IPreferenceStore *store);
    // Throws std::runtime_error when the store cannot be written.
    static void setAutomatisch(IPreferenceStore &store, bool an);
};
