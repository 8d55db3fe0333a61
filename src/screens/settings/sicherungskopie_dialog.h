#pragma once

#include <QDateTime>

#include "screens/benutzer/verwaltungs_dialog.h"

class QLabel;

// Asks before a safety copy replaces the store, naming the date and time of the copy.
class SicherungskopieDialog : public VerwaltungsDialog
{
    Q_OBJECT
public:
    explicit SicherungskopieDialog(const QDateTime &zeit, QWidget *parent = nullptr);

    static QString messageFor(const QDateTime &zeit);

    QLabel *messageLabel() const { return m_message; }

private:
    QLabel *m_message;
};
