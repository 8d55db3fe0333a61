#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

#include "models/app_user.h"

class AppDatabase;
class QIODevice;
namespace Sql {
class Connection;
}

// Saves the data of the signed-in account to a JSON backup and restores it from one. An
// administrator saves and replaces the rows of every account, any other account only its own.
// The accounts themselves are never part of a backup, so the sign-in survives an import.
// Failures are logged and thrown as std::runtime_error whose text is the message for the user.
class BackupService
{
public:
    static constexpr int kBackupVersion = 1;
    static inline const QString kEmptyFile =
        QStringLiteral("Datei enthält keine Daten oder konnte nicht gelesen werden.");

    // Where the five tables' arrays begin in a checked file (see checkFile).
    struct FileCheck
    {
        std::array<qint64, 5> offsets{};
    };

    // user: the signed-in account; with nobody signed in every operation is refused.
    BackupService(AppDatabase &database, const std::optional<AppUser> &user);

    // None for an administrator (every row), the account's id otherwise.
    std::optional<qint64> ownerId() const { return m_ownerId; }

    // The complete backup file as UTF-8 text.
    QByteArray exportToJson();

    // Replaces the data with the file's, all or nothing: a file that is no backup, or a row that
    // breaks a rule, leaves the database exactly as it was.
    void importFromJson(const QByteArray &bytes);
    // The same for a file read piece by piece; the device must be open and able to seek.
    void importFromJson(QIODevice &device);
    // The import of a file that checkFile has passed (the screen checks on a worker thread, then
    // imports on the thread of the database).
    void importFromJson(QIODevice &device, const FileCheck &check);

    // The first reading of a file: all of it must be UTF-8 and JSON, and its header a backup's.
    // Touches no database, so it may run on any thread.
    static FileCheck checkFile(QIODevice &device);

    // "vestra_backup_" + yyyyMMdd + "_" + HHmm (local time) + ".json".
    static QString proposedFileName(const QDateTime &localTime);

private:
    void requireSignIn() const;
    static FileCheck readHeader(QIODevice &device);
    void importChecked(QIODevice &device, const FileCheck &check);
    void deleteData(Sql::Connection &db);
    void resetAutoincrement(Sql::Connection &db);

    AppDatabase &m_database;
    bool m_signedIn;
    std::optional<qint64> m_ownerId;
};
