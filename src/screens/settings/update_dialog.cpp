#include "screens/settings/update_dialog.h"

#include <QLabel>
#include <QPointer>

UpdateDialog::UpdateDialog(const UpdateInfo &info, QWidget *parent)
    : TextDialog(QStringLiteral("Update verfügbar"), QStringLiteral("update"), UpdateService::dialogText(info), parent)
{
    setObjectName(QStringLiteral("updateDialog"));
    textLabel()->setObjectName(QStringLiteral("updateText"));
}

void UpdateDialog::show(QWidget *parent, const UpdateInfo &info)
{
    // On the heap: should the parent close while the dialog is open, it takes the dialog with it.
    QPointer<UpdateDialog> dialog = new UpdateDialog(info, parent);
    dialog->exec();
    delete dialog.data();
}
