/*
 * Shows the open and save dialogs, both starting in the documents folder with the active window as
 * parent, and moves contents between disk and memory or hands out an open file. An empty path from
 * a dialog means the user cancelled and becomes an empty result; a failed open or write is thrown
 * with the file's own error text.
 */
#include "platform/ui/qt_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

std::optional<QString> QtFileDialogs::saveFile(const QString &title, const QString &suggestedName,
                                               const QString &filter, const QByteArray &bytes)
{
    const QString start =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(suggestedName);
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, filter);
    if (path.isEmpty())
        return std::nullopt;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so throwing
    // before that leaves an existing file as it was. A short write counts as a failure too, for
    // instance 900 of 1000 bytes.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    return path;
}

QString QtFileDialogs::chooseFile(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title,
                                        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), filter);
}

std::optional<QByteArray> QtFileDialogs::openFile(const QString &title, const QString &filter)
{
    const QString path = chooseFile(title, filter);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    return file.readAll();
}

std::unique_ptr<QIODevice> QtFileDialogs::openFileStream(const QString &title, const QString &filter)
{
    const QString path = chooseFile(title, filter);
    if (path.isEmpty())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw std::runtime_error(file->errorString().toStdString());
    return file;
}
