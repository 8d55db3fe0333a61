#include "services/auth/session_service.h"

#include "platform/core/i_preference_store.h"

// The store's failures are not caught here: the login screen decides how to go on without the address.
std::optional<QString> SessionService::getLastEmail()
{
    return m_store.string(kLastEmailKey);
}

void SessionService::saveLastEmail(const QString &email)
{
    m_store.setString(kLastEmailKey, email);
}
