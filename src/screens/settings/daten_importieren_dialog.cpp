/*
 * Builds a confirmation whose wording depends on the admin flag; its confirm button is marked as
 * destructive.
 */
#include "screens/settings/daten_importieren_dialog.h"

#include <QLabel>

DatenImportierenDialog::DatenImportierenDialog(bool admin, QWidget *parent)
    : VerwaltungsDialog(QStringLiteral("Daten importieren"), parent)
{
    m_message = addMessage(messageFor(admin));
    addButtons(QStringLiteral("Importieren"), Kind::Destructive);
}

// Chooses only the text: the dialog itself replaces no data, and the caller acts on its result.
QString DatenImportierenDialog::messageFor(bool admin)
{
    if (admin)
        return QStringLiteral(
            "Alle vorhandenen Daten werden unwiderruflich durch die Daten aus dem Backup ersetzt.\n\n"
            "Fortfahren?");
    return QStringLiteral(
        "Nur Ihre eigenen Daten werden importiert und Ihre bisherigen Daten ersetzt.\n\n"
        "Daten anderer Benutzer bleiben unberührt.\n\nFortfahren?");
}
