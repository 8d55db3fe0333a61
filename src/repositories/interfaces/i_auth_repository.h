#pragma once

#include <QFuture>
#include <QList>
#include <optional>

#include "models/app_user.h"

// The account rules. Failures are thrown (std::exception) or, for login, carried by the future.
class IAuthRepository
{
public:
    virtual ~IAuthRepository() = default;
    // The new account, or none when the e-mail is taken. ("register" is a keyword in C++.)
    virtual std::optional<AppUser> registerAccount(const std::optional<QString> &displayName, const QString &email,
                                                   const QString &password, const QString &role) = 0;
    // Creates the first account, an administrator, only while no account exists: check and insert
    // in one transaction. Throws std::runtime_error with a German reason otherwise.
    virtual std::optional<AppUser> registerFirstAdmin(const std::optional<QString> &displayName, const QString &email,
                                                      const QString &password) = 0;
    virtual QFuture<std::optional<AppUser>> login(const QString &email, const QString &password) = 0;
    virtual std::optional<AppUser> restoreSession() = 0;
    virtual void logout() = 0;
    virtual void resetPassword(qint64 userId, const QString &newPassword) = 0;
    virtual void setUserActive(qint64 userId, bool active) = 0;
    virtual void deleteUser(qint64 userId) = 0;
    virtual bool hasUsers() = 0;
    virtual QList<AppUser> getAllUsers() = 0;
    virtual QList<AppUser> getAllUsersFull() = 0;
};
