/*
 * Applies the account rules between the callers and AppUserDao: addresses are normalised and
 * passwords hashed with a fresh salt before a row is written. The answer of login comes through a
 * future whose last step runs on m_context's thread, while the other calls finish on the calling
 * thread.
 */
#pragma once

#include <QObject>

#include "database/daos/app_user_dao.h"
#include "repositories/interfaces/i_auth_repository.h"

class AuthRepository : public IAuthRepository
{
public:
    // context: the object on whose thread the continuation after the worker runs (the UI thread).
    AuthRepository(AppUserDao &dao, QObject *context) : m_dao(dao), m_context(context) {}

    std::optional<AppUser> registerAccount(const std::optional<QString> &displayName, const QString &email,
                                           const QString &password, const QString &role) override;
    std::optional<AppUser> registerFirstAdmin(const std::optional<QString> &displayName, const QString &email,
                                              const QString &password) override;
    QFuture<std::optional<AppUser>> login(const QString &email, const QString &password) override;
    // No session is kept here, so there is nothing to restore and nothing for logout to end.
    std::optional<AppUser> restoreSession() override { return std::nullopt; }
    void logout() override {}
    void resetPassword(qint64 userId, const QString &newPassword) override;
    void setUserActive(qint64 userId, bool active) override;
    void deleteUser(qint64 userId) override;
    bool hasUsers() override;
    QList<AppUser> getAllUsers() override;
    QList<AppUser> getAllUsersFull() override;

    // Lower-cases and trims, so " ABC " becomes "abc". Registration and login both use it;
    // otherwise a typed address could miss its stored row.
    static QString normaliseEmail(const QString &email);

private:
    AppUser buildNewAccount(const std::optional<QString> &displayName, const QString &email, const QString &password,
                            const QString &role) const;
    // Not owned. The continuation of login captures this, so repository and DAO must still exist
    // when it runs.
    AppUserDao &m_dao;
    QObject *m_context;
};
