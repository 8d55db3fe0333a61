#include "repositories/auth_repository.h"

#include <QDateTime>
#include <QPromise>
#include <exception>
#include <stdexcept>

#include "database/db_guard.h"
#include "services/auth/auth_service.h"

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

QString AuthRepository::normaliseEmail(const QString &email)
{
    return email.toLower().trimmed();
}

AppUser AuthRepository::buildNewAccount(const std::optional<QString> &displayName, const QString &email,
                                        const QString &password, const QString &role) const
{
    AppUser user;
    user.email = email;
    user.displayName = displayName;
    user.passwordHash = AuthService::hashPassword(password, AuthService::generateSalt());
    user.role = role;
    user.isActive = 1;
    user.createdAt = nowMs();
    return user;
}

std::optional<AppUser> AuthRepository::registerAccount(const std::optional<QString> &displayName, const QString &email,
                                                       const QString &password, const QString &role)
{
    const QString normalised = normaliseEmail(email);
    if (m_dao.getByEmail(normalised))
        return std::nullopt;
    // The UNIQUE column stays the last guard: a race past the lookup fails in insert and is thrown.
    const qint64 id = m_dao.insert(buildNewAccount(displayName, normalised, password, role));
    return m_dao.getById(id);
}

std::optional<AppUser> AuthRepository::registerFirstAdmin(const std::optional<QString> &displayName,
                                                          const QString &email, const QString &password)
{
    // Self-registration must never add an administrator to an installation that already has accounts:
    // the check and the insert share one transaction.
    std::optional<AppUser> created;
    m_dao.inTransaction([&] {
        if (m_dao.count() != 0)
            throw std::runtime_error("Es besteht bereits ein Konto. Weitere Benutzer legt ein Administrator an.");
        created = registerAccount(displayName, email, password, AppUser::kRoleAdmin);
    });
    return created;
}

QFuture<std::optional<AppUser>> AuthRepository::login(const QString &email, const QString &password)
{
    try {
        const std::optional<AppUser> user = m_dao.getByEmail(normaliseEmail(email));
        // Unknown address and blocked account answer alike, so the caller cannot tell them apart.
        if (!user || user->isActive != 1)
            return QtFuture::makeReadyFuture(std::optional<AppUser>());
        // The key is derived on a worker; the row is written back on the context's (UI) thread.
        return AuthService::verifyPasswordAsync(password, user->passwordHash)
            .then(m_context, [this, account = *user](bool matches) -> std::optional<AppUser> {
                if (!matches)
                    return std::nullopt;
                // The sign-in time is a record only: a store that refuses writes (full disk, read-only
                // medium) must not lock the user out of reading and exporting. A failed write is
                // logged by the data store's guard and the sign-in goes on.
                dbGuardVoid([&] { m_dao.update(account.copyWith(nowMs())); });
                // As read: the caller sees the previous sign-in time.
                return account;
            });
    } catch (...) {
        // A database error or a malformed stored hash reaches the caller through the future.
        QPromise<std::optional<AppUser>> failed;
        failed.start();
        failed.setException(std::current_exception());
        failed.finish();
        return failed.future();
    }
}

void AuthRepository::resetPassword(qint64 userId, const QString &newPassword)
{
    // Only the hash changes; a blocked account stays blocked.
    m_dao.updatePasswordHash(userId, AuthService::hashPassword(newPassword, AuthService::generateSalt()));
}

void AuthRepository::setUserActive(qint64 userId, bool active)
{
    m_dao.updateIsActive(userId, active);
}

void AuthRepository::deleteUser(qint64 userId)
{
    // The account row only; rows that carry its id as owner stay.
    m_dao.deleteUser(userId);
}

bool AuthRepository::hasUsers()
{
    return m_dao.count() > 0;
}

QList<AppUser> AuthRepository::getAllUsers()
{
    return m_dao.getAllBasic();
}

QList<AppUser> AuthRepository::getAllUsersFull()
{
    return m_dao.getAll();
}
