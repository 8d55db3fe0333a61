/*
 * Tests a password rule by rule and stops at the first failure, so "abc" is told about its length
 * although it also lacks a capital and a digit.
 */
#include "screens/auth/password_rules.h"

#include <algorithm>

QString PasswordRules::check(const QString &password, const QString &emptyMessage)
{
    if (password.isEmpty())
        return emptyMessage;
    if (password.size() < 8)
        return QStringLiteral("Mindestens 8 Zeichen");
    // Only ASCII letters and digits count: an accented capital is no capital here.
    const auto any = [&password](char from, char to) {
        return std::any_of(password.begin(), password.end(),
                           [from, to](QChar c) { return c.unicode() >= from && c.unicode() <= to; });
    };
    if (!any('A', 'Z'))
        return QStringLiteral("Mindestens ein Großbuchstabe");
    if (!any('a', 'z'))
        return QStringLiteral("Mindestens ein Kleinbuchstabe");
    if (!any('0', '9'))
        return QStringLiteral("Mindestens eine Ziffer");
    // An empty text means that the password passed; RegisterSeite::validate() relies on this.
    return {};
}
