#pragma once

#include <QString>
#include <memory>

#include "database/tables.h"

namespace Sql {
class Connection;
}
class IDocumentsFolder;

// The one database of the process: the SQLite file of a musician, or a parish office's PostgreSQL
// server. It is opened, and created or upgraded to the current schema version, on the first
// statement; until then nothing touches the disk or the network.
class AppDatabase
{
public:
    // description: the path of the file, or a libpq connection description ("host=… dbname=…",
    // "postgresql://…") for a server.
    explicit AppDatabase(QString description);
    ~AppDatabase();
    AppDatabase(const AppDatabase &) = delete;
    AppDatabase &operator=(const AppDatabase &) = delete;

    // Builds the database over the file in the documents folder and makes it the instance.
    static AppDatabase *create(IDocumentsFolder &documents);
    // The database made by create (or set by tests); nullptr before.
    static AppDatabase *instance();
    static void setInstance(AppDatabase *db);

    // The open connection at schema version 11. Throws std::runtime_error (Sql::Error among them)
    // when the path is empty or relative (no documents folder), or the store cannot be opened or
    // brought to the current schema; the next call tries again.
    Sql::Connection &connection();

    // The description given (for the file: its path).
    const QString &filePath() const { return m_filePath; }
    // After the file was replaced from outside (a restored safety copy): closes the connection, so
    // that the next statement opens the file anew, with its schema as it is now, and upgrades an
    // older one.
    void reopen();
    // Whether the description names a server rather than a file.
    static bool isServerDescription(const QString &description);

    const TableDescriptor &appUserTable() const { return Tables::appUserTable(); }
    const TableDescriptor &benutzerTable() const { return Tables::benutzerTable(); }
    const TableDescriptor &entgeltTabelleTable() const { return Tables::entgeltTabelleTable(); }
    const TableDescriptor &gemeindeTable() const { return Tables::gemeindeTable(); }
    const TableDescriptor &einstellungenTable() const { return Tables::einstellungenTable(); }
    const TableDescriptor &diensteTable() const { return Tables::diensteTable(); }

private:
    void prepareSchema(Sql::Connection &db);
    static void createAll(Sql::Connection &db);
    static void upgrade(Sql::Connection &db, int from);

    QString m_filePath;
    std::unique_ptr<Sql::Connection> m_db;
    bool m_schemaReady = false;
};
