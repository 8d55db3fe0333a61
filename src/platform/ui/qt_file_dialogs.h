#pragma once

#include "platform/core/i_file_dialogs.h"

// The operating system's file dialogs; files are written through QSaveFile, so a failure leaves
// no half-written file behind.
class QtFileDialogs : public IFileDialogs
{
public:
    std::optional<QString> saveFile(const QString &title, const QString &suggestedName, const QString &filter,
                                    const QByteArray &bytes) override;
    std::optional<QByteArray> openFile(const QString &title, const QString &filter) override;
    // Reads straight from the file, so that a large one is never held in memory as a whole.
    std::unique_ptr<QIODevice> openFileStream(const QString &title, const QString &filter) override;

private:
    static QString chooseFile(const QString &title, const QString &filter);
};
