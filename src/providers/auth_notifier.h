#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <optional>

#include "providers/auth_state.h"

class IAuthRepository;

// The sign-in state and its operations. Screens watch stateChanged; the owner scope of every
// data-access object follows it.
class AuthNotifier : public QObject
{
    Q_OBJECT
public:
    // repository: read anew at each call (the registry's authRepositoryProvider).
    explicit AuthNotifier(std::function<IAuthRepository &()> repository, QObject *parent = nullptr);

    const AuthState &state() const { return m_state; }

    // Sets the initial state and starts the start-up check on the next turn of the event loop.
    void build();

    // None on success, else the message that is also the state's error.
    QFuture<std::optional<QString>> login(const QString &email, const QString &password);
    // Self-registration of the first account, an administrator. ("register" is a keyword in C++.)
    QFuture<std::optional<QString>> registerAccount(const QString &email, const QString &password,
                                                    const QString &displayName);
    // An account created by a signed-in administrator; the state stays as it is.
    std::optional<QString> registerUser(const QString &email, const QString &password, const QString &displayName,
                                        const QString &role);
    void logout();
    // Administrator operations; they throw std::runtime_error unless an administrator is signed in.
    void resetPassword(qint64 userId, const QString &newPassword);
    void setUserActive(qint64 userId, bool active);
    void deleteUser(qint64 userId);
    QList<AppUser> getAllUsersFull();

signals:
    void stateChanged(const AuthState &state);

private:
    void tryRestoreSession();
    void setState(AuthState state);
    void requireAdmin() const;

    std::function<IAuthRepository &()> m_repository;
    AuthState m_state = AuthState::initial();
};
