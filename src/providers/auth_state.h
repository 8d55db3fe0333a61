/*
 * Bundles account, loading flag and message into one comparable value. Factories build the usual
 * states, and copyWith() changes flag and message while keeping the account.
 */
#pragma once

#include <QString>
#include <optional>

#include "models/app_user.h"

// Who is signed in. Immutable; every change is a new value.
struct AuthState
{
    std::optional<AppUser> user;
    bool isLoading = true;
    std::optional<QString> error;

    static AuthState initial() { return {std::nullopt, true, std::nullopt}; }
    static AuthState signedOut() { return {std::nullopt, false, std::nullopt}; }
    static AuthState noAccounts()
    {
        // This message alone tells the state from signedOut().
        return {std::nullopt, false, QStringLiteral("Keine Benutzer gefunden. Bitte registrieren.")};
    }
    static AuthState signedIn(const AppUser &user) { return {user, false, std::nullopt}; }

    // The error is replaced, not kept: passing none clears it.
    AuthState copyWith(std::optional<QString> newError, bool newIsLoading) const
    {
        return {user, newIsLoading, std::move(newError)};
    }
    bool isAdmin() const { return user && user->isAdmin(); }
    bool operator==(const AuthState &) const = default;
};
