/*
 * Reads and writes single preferences through one QSettings object. Its value() and setValue()
 * report no failure themselves, so each access is followed by a look at the status, which becomes
 * an exception on error.
 */
#include "platform/core/settings_preference_store.h"

#include <stdexcept>

SettingsPreferenceStore::SettingsPreferenceStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vestra"), QStringLiteral("VestraDienst"))
{
}

void SettingsPreferenceStore::checkStatus(const char *what)
{
    if (m_settings.status() != QSettings::NoError)
        throw std::runtime_error(std::string("preference store: cannot ") + what);
}

std::optional<QString> SettingsPreferenceStore::string(const QString &key)
{
    const QVariant v = m_settings.value(key);
    checkStatus("read");
    // An absent key yields an invalid QVariant, which keeps it distinct from a stored empty
    // string.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void SettingsPreferenceStore::setString(const QString &key, const QString &value)
{
    m_settings.setValue(key, value);
    // setValue() may only cache; sync() forces the write so that the status below covers it.
    m_settings.sync();
    checkStatus("write");
}

std::optional<bool> SettingsPreferenceStore::boolean(const QString &key)
{
    const QVariant v = m_settings.value(key);
    checkStatus("read");
    if (!v.isValid())
        return std::nullopt;
    return v.toBool();
}

void SettingsPreferenceStore::setBool(const QString &key, bool value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
    checkStatus("write");
}
