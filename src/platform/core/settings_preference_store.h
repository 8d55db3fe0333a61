#pragma once

#include <QSettings>

#include "platform/core/i_preference_store.h"

// Preferences in the operating system's per-user store (registry on Windows, an ini file elsewhere).
class SettingsPreferenceStore : public IPreferenceStore
{
public:
    SettingsPreferenceStore();
    std::optional<QString> string(const QString &key) override;
    void setString(const QString &key, const QString &value) override;
    std::optional<bool> boolean(const QString &key) override;
    void setBool(const QString &key, bool value) override;

private:
    void checkStatus(const char *what);
    QSettings m_settings;
};
