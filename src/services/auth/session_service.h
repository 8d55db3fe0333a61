#pragma once

#include <QString>
#include <optional>

class IPreferenceStore;

// Remembers the e-mail address of the last successful sign-in for the login screen.
class SessionService
{
public:
    static inline const QString kLastEmailKey = QStringLiteral("last_email");

    explicit SessionService(IPreferenceStore &store) : m_store(store) {}
    std::optional<QString> getLastEmail();
    void saveLastEmail(const QString &email);

private:
    IPreferenceStore &m_store;
};
