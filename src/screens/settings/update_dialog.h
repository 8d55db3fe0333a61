#pragma once

#include "services/update/update_service.h"
#include "widgets/text_dialog.h"

// Announces a newer version: its number, the running version and the release notes the server
// sent, as plain text in a scrolling area, with "Schließen".
class UpdateDialog : public TextDialog
{
    Q_OBJECT
public:
    explicit UpdateDialog(const UpdateInfo &info, QWidget *parent = nullptr);

    // Opens the dialog and waits until it is closed.
    static void show(QWidget *parent, const UpdateInfo &info);
    using QDialog::show;
};
