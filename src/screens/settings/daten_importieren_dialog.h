#pragma once

#include "screens/benutzer/verwaltungs_dialog.h"

class QLabel;

// "Daten importieren": asks before a backup replaces data. An administrator is told that every
// account's data goes, a normal account that only its own does.
class DatenImportierenDialog : public VerwaltungsDialog
{
    Q_OBJECT
public:
    explicit DatenImportierenDialog(bool admin, QWidget *parent = nullptr);

    static QString messageFor(bool admin);

    QLabel *messageLabel() const { return m_message; }

private:
    QLabel *m_message;
};
