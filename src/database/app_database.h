#pragma once

#include <QString>
#include <memory>

#include "database/tables.h"

namespace SQLite {
class Database;
}
class IDocumentsFolder;

// The one database of the process. The file is opened, and created or upgraded to the current
// schema version, on the first statement; until then nothing touches the disk.
class AppDatabase
{
public:
    explicit AppDatabase(QString filePath);
    ~AppDatabase();
    AppDatabase(const AppDatabase &) = delete;
    AppDatabase &operator=(const AppDatabase &) = delete;

    // Builds the database over the file in the documents folder and makes it the instance.
    static AppDatabase *create(IDocumentsFolder &documents);
    // The database made by create (or set by tests); nullptr before.
    static AppDatabase *instance();
    static void setInstance(AppDatabase *db);

    // The open connection at schema version 11. Throws std::runtime_error (SQLite::Exception among
    // them) when the path is empty or relative (no documents folder), or the file cannot be opened or
    // brought to the current schema; the next call tries again.
    SQLite::Database &connection();

    const QString &filePath() const { return m_filePath; }
    // After the file was replaced from outside (a restored safety copy): closes the connection, so
    // that the next statement opens the file anew, with its schema as it is now, and upgrades an
    // older one.
    void reopen();

    const TableDescriptor &appUserTable() const { return Tables::appUserTable(); }
    const TableDescriptor &benutzerTable() const { return Tables::benutzerTable(); }
    const TableDescriptor &entgeltTabelleTable() const { return Tables::entgeltTabelleTable(); }
    const TableDescriptor &gemeindeTable() const { return Tables::gemeindeTable(); }
    const TableDescriptor &einstellungenTable() const { return Tables::einstellungenTable(); }
    const TableDescriptor &diensteTable() const { return Tables::diensteTable(); }

private:
    void prepareSchema(SQLite::Database &db);
    static void createAll(SQLite::Database &db);
    static void upgrade(SQLite::Database &db, int from);

    QString m_filePath;
    std::unique_ptr<SQLite::Database> m_db;
    bool m_schemaReady = false;
};
