#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <optional>

// Native file dialogs. saveFile writes the bytes (atomically) to the chosen path and returns it,
// or none when the user cancelled; a write failure is thrown as std::runtime_error.
class IFileDialogs
{
public:
    virtual ~IFileDialogs() = default;
    virtual std::optional<QString> saveFile(const QString &title, const QString &suggestedName, const QString &filter,
                                            const QByteArray &bytes) = 0;
    // The chosen file's contents, or none when the user cancelled.
    virtual std::optional<QByteArray> openFile(const QString &title, const QString &filter) = 0;
    // The chosen file opened for reading, for files that may be too large to hold in memory; it
    // can seek. Nullptr when the user cancelled; a file that cannot be opened throws like openFile.
    // Unless a dialog reads from disk itself, this serves the contents openFile returns.
    virtual std::unique_ptr<QIODevice> openFileStream(const QString &title, const QString &filter)
    {
        std::optional<QByteArray> bytes = openFile(title, filter);
        if (!bytes)
            return nullptr;
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(*bytes);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
};
