#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/core/platform.h"

// Test doubles of the platform layer: they answer what the test told them and record what they saw.

class MemoryPreferenceStore : public IPreferenceStore
{
public:
    std::optional<QString> string(const QString &key) override;
    void setString(const QString &key, const QString &value) override;
    std::optional<bool> boolean(const QString &key) override;
    void setBool(const QString &key, bool value) override;

    QHash<QString, QVariant> values;
    bool failAll = false;  // every call throws, as a broken store would
};

class FixedDocumentsFolder : public IDocumentsFolder
{
public:
    explicit FixedDocumentsFolder(QString folder) : m_folder(std::move(folder)) {}
    QString path() override { return m_folder; }

private:
    QString m_folder;
};

class RecordingLinkLauncher : public ILinkLauncher
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

class ScriptedFileDialogs : public IFileDialogs
{
public:
    std::optional<QString> saveFile(const QString &title, const QString &suggestedName, const QString &filter,
                                    const QByteArray &bytes) override;
    std::optional<QByteArray> openFile(const QString &title, const QString &filter) override;
    std::unique_ptr<QIODevice> openFileStream(const QString &title, const QString &filter) override;

    std::optional<QString> nextSavePath;      // none: the user cancels
    std::optional<QByteArray> nextOpenBytes;  // none: the user cancels
    std::optional<QString> nextOpenPath;      // streams this file from disk (before nextOpenBytes)
    bool failOpen = false;                    // the chosen file cannot be read
    QString lastSaveTitle;
    QString lastSaveFilter;
    QString lastSuggestedName;
    QByteArray lastSavedBytes;
    QString lastOpenTitle;
    QString lastOpenFilter;
    int openCount = 0;
};

class RecordingPrintDialog : public IPrintDialog
{
public:
    // Records what it was given; with paintToPdf the routine paints onto a PDF as a printer would
    // get it (into paintedPdf). failure: thrown instead of answering, as a broken printer would.
    bool printPdf(const QByteArray &pdf, const PaintRoutine &paint, const QString &jobName) override;

    QByteArray lastPdf;
    QString lastJobName;
    int calls = 0;
    bool answer = true;
    bool paintToPdf = false;
    QByteArray paintedPdf;
    std::optional<QString> failure;
};

// A complete test platform over a temporary documents folder.
class TestPlatform
{
public:
    TestPlatform();
    Platform platform();
    QString documentsPath() const { return m_dir.path(); }

    QTemporaryDir m_dir;
    FixedDocumentsFolder documents;
    MemoryPreferenceStore preferences;
    ScriptedFileDialogs fileDialogs;
    RecordingPrintDialog printDialog;
    RecordingLinkLauncher linkLauncher;
};
