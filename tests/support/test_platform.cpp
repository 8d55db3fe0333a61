/*
 * Backs the application's platform services with plain fields, so a test sets an outcome, runs the
 * code under test and then reads back what arrived. Failure switches throw std::runtime_error,
 * while an empty optional stands for a missing key or a cancelled dialog. TestPlatform owns the
 * doubles and hands out their addresses.
 */
#include "support/test_platform.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <stdexcept>

std::optional<QString> MemoryPreferenceStore::string(const QString &key)
{
    if (failAll)
        throw std::runtime_error("preference store unavailable");
    // An absent key stays distinct from a stored empty string or false.
    if (!values.contains(key))
        return std::nullopt;
    return values.value(key).toString();
}

void MemoryPreferenceStore::setString(const QString &key, const QString &value)
{
    if (failAll)
        throw std::runtime_error("preference store unavailable");
    values.insert(key, value);
}

std::optional<bool> MemoryPreferenceStore::boolean(const QString &key)
{
    if (failAll)
        throw std::runtime_error("preference store unavailable");
    if (!values.contains(key))
        return std::nullopt;
    return values.value(key).toBool();
}

void MemoryPreferenceStore::setBool(const QString &key, bool value)
{
    if (failAll)
        throw std::runtime_error("preference store unavailable");
    values.insert(key, value);
}

std::optional<QString> ScriptedFileDialogs::saveFile(const QString &title, const QString &suggestedName,
                                                     const QString &filter, const QByteArray &bytes)
{
    // Recorded before the cancel check, so a test can inspect the offered bytes even when nothing
    // is written.
    lastSaveTitle = title;
    lastSaveFilter = filter;
    lastSuggestedName = suggestedName;
    lastSavedBytes = bytes;
    if (!nextSavePath)
        return std::nullopt;
    QFile file(*nextSavePath);
    // A short write counts as a failure, like a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + nextSavePath->toStdString());
    return nextSavePath;
}

std::optional<QByteArray> ScriptedFileDialogs::openFile(const QString &title, const QString &filter)
{
    lastOpenTitle = title;
    lastOpenFilter = filter;
    ++openCount;
    if (failOpen)
        throw std::runtime_error("Permission denied");
    return nextOpenBytes;
}

std::unique_ptr<QIODevice> ScriptedFileDialogs::openFileStream(const QString &title, const QString &filter)
{
    // Leaves before recording anything, so openCount is not raised twice should the base class
    // call openFile.
    if (!nextOpenPath || failOpen)
        return IFileDialogs::openFileStream(title, filter);
    lastOpenTitle = title;
    lastOpenFilter = filter;
    ++openCount;
    auto file = std::make_unique<QFile>(*nextOpenPath);
    if (!file->open(QIODevice::ReadOnly))
        throw std::runtime_error(file->errorString().toStdString());
    return file;
}

bool RecordingPrintDialog::printPdf(const QByteArray &pdf, const PaintRoutine &paint, const QString &jobName)
{
    ++calls;
    lastPdf = pdf;
    lastJobName = jobName;
    if (failure)
        throw std::runtime_error(failure->toStdString());
    if (paintToPdf && answer && paint) {
        QBuffer buffer(&paintedPdf);
        // The writer is declared after the buffer and so destroyed first, while its device still
        // exists.
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        paint(writer);
    }
    return answer;
}

TestPlatform::TestPlatform() : documents(m_dir.path()) {}

Platform TestPlatform::platform()
{
    // The result points into this object, which must outlive it.
    return Platform{&documents, &preferences, &fileDialogs, &printDialog, &linkLauncher};
}
