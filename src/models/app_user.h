/*
 * Holds one account as a plain value that is copied and compared field by field; its role text
 * alone decides admin rights.
 */
#pragma once

#include <QString>
#include <optional>

// A local account. The role decides whether it sees the rows of every owner.
struct AppUser
{
    std::optional<qint64> userId;
    QString email;
    std::optional<QString> displayName;
    QString passwordHash;
    QString role;
    int isActive = 1;
    qint64 createdAt = 0;
    std::optional<qint64> lastLogin;

    static inline const QString kRoleAdmin = QStringLiteral("gemeinde_admin");
    static inline const QString kRoleUser = QStringLiteral("gemeinde_user");

    bool isAdmin() const { return role == kRoleAdmin; }

    // Replaces lastLogin even when the argument is empty, so passing none clears the stored login
    // instead of keeping it.
    AppUser copyWith(std::optional<qint64> newLastLogin) const
    {
        AppUser copy = *this;
        copy.lastLogin = newLastLogin;
        return copy;
    }

    bool operator==(const AppUser &) const = default;
};
