#pragma once

#include <QString>
#include <optional>

// The per-user key-value preference store. Failures are thrown as std::runtime_error.
class IPreferenceStore
{
public:
    virtual ~IPreferenceStore() = default;
    virtual std::optional<QString> string(const QString &key) = 0;
    virtual void setString(const QString &key, const QString &value) = 0;
    virtual std::optional<bool> boolean(const QString &key) = 0;
    virtual void setBool(const QString &key, bool value) = 0;
};
