#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Native file dialogs. saveFile writes the bytes (atomically) to the chosen path and returns it,
// or none when the user cancelled; a write failure is thrown as std::runtime_error.
class IFileDialogs
{
public:
    virtual ~IFileDialogs() = default;
    virtual std::optional<QString> saveFile(const QString &title, const QString &suggestedName,
                                            const QString &filter, const QByteArray &bytes) = 0;
    // The chosen file's contents, or none when the user cancelled.
    virtual std::optional<QByteArray> openFile(const QString &title, const QString &filter) = 0;
};
