/*
 * Holds the current sign-in state, changes it through the auth repository and signals each real
 * change. build() sets the loading state and defers a look for an earlier session; login, first
 * registration and logout then replace the state, while the administrator operations only check
 * it. Failures reach callers in two ways: login and both registrations return a message, whereas
 * logout and the other administrator operations throw.
 */
#include "providers/auth_notifier.h"

#include <QDebug>
#include <exception>
#include <stdexcept>

#include "core/current_failure.h"
#include "core/first_frame.h"
#include "repositories/interfaces/i_auth_repository.h"

namespace {

const QString kWrongCredentials = QStringLiteral("Ungültige E-Mail oder Passwort");
const QString kEmailTaken = QStringLiteral("E-Mail bereits vergeben");
const QString kLoginFailed = QStringLiteral("Login fehlgeschlagen: ");
const QString kRegisterFailed = QStringLiteral("Registrierung fehlgeschlagen: ");
const QString kFailed = QStringLiteral("Fehler: ");
const char *const kAdminOnly = "Nur ein Administrator darf Benutzer verwalten.";

// The administration dialog hands over a trimmed text; an empty one means the account has no name,
// so lists fall back to the e-mail address.
std::optional<QString> optionalName(const QString &displayName)
{
    if (displayName.isEmpty())
        return std::nullopt;
    return displayName;
}

}  // namespace

AuthNotifier::AuthNotifier(std::function<IAuthRepository &()> repository, QObject *parent)
    : QObject(parent), m_repository(std::move(repository))
{
}

void AuthNotifier::build()
{
    setState(AuthState::initial());
    // On the next turn of the event loop, so that whoever created the holder is connected first; at
    // start-up after the window's first frame.
    FirstFrame::defer(this, [this] { tryRestoreSession(); });
}

// Unless somebody is signed in already, this ends in one of three states: signed in with the
// restored account, signed out, or no accounts. A failed restore is only logged and goes on to the
// account check, so the start-up loading state still ends.
void AuthNotifier::tryRestoreSession()
{
    // A sign-in or registration that finished before this check ran wins: never sign that account out.
    if (m_state.user)
        return;
    try {
        if (const std::optional<AppUser> user = m_repository().restoreSession()) {
            setState(AuthState::signedIn(*user));
            return;
        }
    } catch (...) {
        qWarning() << "Sitzung konnte nicht wiederhergestellt werden:" << currentFailureText();
    }
    try {
        setState(m_repository().hasUsers() ? AuthState::signedOut() : AuthState::noAccounts());
    } catch (...) {
        // Without knowing whether accounts exist, the login screen is the safe place to start.
        qWarning() << "Konten konnten nicht gezählt werden:" << currentFailureText();
        setState(AuthState::signedOut());
    }
}

QFuture<std::optional<QString>> AuthNotifier::login(const QString &email, const QString &password)
{
    // Clears the old error and raises isLoading but keeps the user, so a failed attempt ends with
    // the same account as before.
    setState(m_state.copyWith(std::nullopt, true));

    const auto fail = [this](const QString &reason) -> std::optional<QString> {
        const QString message = kLoginFailed + reason;
        setState(m_state.copyWith(message, false));
        return message;
    };

    QFuture<std::optional<AppUser>> attempt;
    try {
        attempt = m_repository().login(email, password);
    } catch (...) {
        // A throw before any future exists becomes a finished one, so callers handle just one kind
        // of result.
        return QtFuture::makeReadyFuture(fail(currentFailureText()));
    }
    // Passing this runs the continuations in this object's thread and drops them if it is
    // destroyed first. An exception from the repository's future or from the first step reaches
    // the typed handler; the untyped one takes whatever is not a std::exception, so it comes last.
    return attempt
        .then(this,
              [this](const std::optional<AppUser> &user) -> std::optional<QString> {
                  if (!user) {
                      setState(m_state.copyWith(kWrongCredentials, false));
                      return kWrongCredentials;
                  }
                  setState(AuthState::signedIn(*user));
                  return std::nullopt;
              })
        .onFailed(this, [fail](const std::exception &e) { return fail(QString::fromUtf8(e.what())); })
        .onFailed(this, [fail] { return fail(QStringLiteral("Unbekannter Fehler")); });
}

// Does its work before returning; the future is ready at once and merely matches login(). An empty
// result means success; otherwise the state gets the same message and leaves loading.
QFuture<std::optional<QString>> AuthNotifier::registerAccount(const QString &email, const QString &password,
                                                              const QString &displayName)
{
    setState(m_state.copyWith(std::nullopt, true));
    std::optional<QString> result;
    try {
        // Only while no account exists: self-registration makes its account an administrator.
        const std::optional<AppUser> user =
            m_repository().registerFirstAdmin(optionalName(displayName), email, password);
        if (user) {
            setState(AuthState::signedIn(*user));
        } else {
            result = kEmailTaken;
        }
    } catch (...) {
        result = kRegisterFailed + currentFailureText();
    }
    if (result)
        setState(m_state.copyWith(result, false));
    return QtFuture::makeReadyFuture(result);
}

std::optional<QString> AuthNotifier::registerUser(const QString &email, const QString &password,
                                                  const QString &displayName, const QString &role)
{
    // The administrator and role checks throw inside the try, so a refusal comes back as text like
    // other failures. A taken address is returned without the prefix.
    try {
        requireAdmin();
        if (role != AppUser::kRoleAdmin && role != AppUser::kRoleUser)
            throw std::runtime_error("Unbekannte Rolle \"" + role.toStdString() + "\"");
        if (!m_repository().registerAccount(optionalName(displayName), email, password, role))
            return kEmailTaken;
        return std::nullopt;
    } catch (...) {
        return kFailed + currentFailureText();
    }
}

void AuthNotifier::logout()
{
    try {
        m_repository().logout();
    } catch (...) {
        // Signed out in any case; the caller still learns of the failure.
        setState(AuthState::signedOut());
        throw;
    }
    setState(AuthState::signedOut());
}

void AuthNotifier::resetPassword(qint64 userId, const QString &newPassword)
{
    // Throws to the caller, unlike registerUser(), and comes first so that a refusal leaves the
    // repository untouched.
    requireAdmin();
    m_repository().resetPassword(userId, newPassword);
}

void AuthNotifier::setUserActive(qint64 userId, bool active)
{
    requireAdmin();
    m_repository().setUserActive(userId, active);
}

void AuthNotifier::deleteUser(qint64 userId)
{
    requireAdmin();
    m_repository().deleteUser(userId);
}

QList<AppUser> AuthNotifier::getAllUsersFull()
{
    requireAdmin();
    return m_repository().getAllUsersFull();
}

void AuthNotifier::setState(AuthState state)
{
    // Setting an equal state is silent; build() on a fresh object emits nothing here, since the
    // member already starts as initial().
    if (state == m_state)
        return;
    // Assigned before the signal, so that listeners calling state() see the new value.
    m_state = std::move(state);
    emit stateChanged(m_state);
}

void AuthNotifier::requireAdmin() const
{
    if (!m_state.isAdmin())
        throw std::runtime_error(kAdminOnly);
}
