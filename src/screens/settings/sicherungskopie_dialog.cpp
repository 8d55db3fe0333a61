/*
 * Fills the base class's dialog with a question and a destructive confirm button, the question
 * coming from the static messageFor(), which needs no dialog.
 */
#include "screens/settings/sicherungskopie_dialog.h"

#include <QLabel>

SicherungskopieDialog::SicherungskopieDialog(const QDateTime &zeit, QWidget *parent)
    : VerwaltungsDialog(QStringLiteral("Sicherungskopie wiederherstellen"), parent)
{
    m_message = addMessage(messageFor(zeit));
    addButtons(QStringLiteral("Wiederherstellen"), Kind::Destructive);
}

QString SicherungskopieDialog::messageFor(const QDateTime &zeit)
{
    // Seconds are dropped and hours padded: 9:05:30 appears as "09:05".
    return QStringLiteral(
               "Den Stand vom %1 um %2 Uhr wiederherstellen?\n\n"
               "Die Daten aller Konten werden durch die Sicherungskopie ersetzt. Der jetzige Stand wird "
               "vorher als Sicherungskopie gespeichert.")
        .arg(zeit.toString(QStringLiteral("dd.MM.yyyy")), zeit.toString(QStringLiteral("HH:mm")));
}
