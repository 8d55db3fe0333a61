/*
 * Asks whether an account shall really be deleted. The constructor hands the text from
 * messageFor() and a destructive button to the base dialog; the deleting is left to the caller.
 */
#include "screens/benutzer/benutzer_loeschen_dialog.h"

#include <QLabel>

BenutzerLoeschenDialog::BenutzerLoeschenDialog(const QString &shownName, QWidget *parent)
    : VerwaltungsDialog(QStringLiteral("Benutzer löschen"), parent)
{
    m_message = addMessage(messageFor(shownName));
    addButtons(QStringLiteral("Löschen"), Kind::Destructive);
}

QString BenutzerLoeschenDialog::messageFor(const QString &shownName)
{
    return QStringLiteral("Soll der Benutzer \"") + shownName +
           QStringLiteral("\" wirklich gelöscht werden?\n\nDies kann nicht rückgängig gemacht werden.");
}
