#pragma once

#include <QString>

// The rules a new password must meet; the first failing rule's message, or the empty text.
class PasswordRules
{
public:
    // emptyMessage differs between screens ("Bitte Passwort eingeben", "Passwort erforderlich").
    static QString check(const QString &password, const QString &emptyMessage);
};
