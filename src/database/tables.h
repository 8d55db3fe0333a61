#pragma once

#include <QString>
#include <QStringList>

namespace Sql {
class Connection;
}

// One table of the database: its name and its column definitions in creation order.
struct TableDescriptor
{
    QString name;
    QStringList columns;  // "name" TYPE NULL|NOT NULL [DEFAULT x] [PRIMARY KEY AUTOINCREMENT|UNIQUE]

    QString createStatement() const;
    // The same in the terms of the connection's engine.
    QString createStatement(const Sql::Connection &connection) const;
    // The definition of one column, for ALTER TABLE ... ADD COLUMN.
    QString columnDefinition(const QString &column) const;
};

// The six tables of the schema, version 11.
class Tables
{
public:
    static const TableDescriptor &appUserTable();
    static const TableDescriptor &benutzerTable();
    static const TableDescriptor &entgeltTabelleTable();
    static const TableDescriptor &gemeindeTable();
    static const TableDescriptor &einstellungenTable();
    static const TableDescriptor &diensteTable();
    // In creation order.
    static QList<const TableDescriptor *> all();

    static constexpr int kSchemaVersion = 11;
    static QString einstellungenUniqueIndex();
    // Base address of the update server, used as the column default of updateUrl.
    static QString defaultUpdateUrl();
};
