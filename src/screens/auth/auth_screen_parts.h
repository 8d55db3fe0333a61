#pragma once

#include <QString>
#include <optional>

class BusyButton;
class FormField;
class QLabel;
class QWidget;

// The parts that the login and the registration screen share, built the same way on both.
class AuthScreenParts
{
public:
    static QLabel *heading(QWidget *parent);
    static FormField *emailField(QWidget *parent);
    static FormField *passwordField(QWidget *parent);
    // The sign-in state's error text, in red; hidden while there is none.
    static QLabel *stateErrorLabel(QWidget *parent);
    static void showStateError(QLabel *label, const std::optional<QString> &error);
    static BusyButton *mainButton(const QString &text, QWidget *parent);
};
