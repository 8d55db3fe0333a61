#pragma once

#include "screens/benutzer/verwaltungs_dialog.h"

class QLabel;

// "Benutzer löschen": asks before an account is removed for good.
class BenutzerLoeschenDialog : public VerwaltungsDialog
{
    Q_OBJECT
public:
    explicit BenutzerLoeschenDialog(const QString &shownName, QWidget *parent = nullptr);

    static QString messageFor(const QString &shownName);

    QLabel *messageLabel() const { return m_message; }

private:
    QLabel *m_message;
};
