#pragma once

#include <QString>
#include <QStringList>
#include <utility>

#include "database/daos/sql_values.h"

// The fixed names of a table whose rows map one to one onto a record (musicians, employers, pay
// entries, settings, services), and the statements built from them once. Only these fixed names are
// ever put into SQL text; every value is bound.
struct MasterDataTable
{
    MasterDataTable(QString tableName, QString keyColumn, QString defaultFlagColumn, QStringList fieldColumns,
                    const char *moreThanOneRowMessage, const char *noKeyMessage)
        : table(std::move(tableName)),
          key(std::move(keyColumn)),
          defaultFlag(defaultFlagColumn.isEmpty() ? QString() : SqlValues::quoted(defaultFlagColumn)),
          fields(std::move(fieldColumns)),
          moreThanOneRow(moreThanOneRowMessage),
          noKey(noKeyMessage),
          selectAll(SqlValues::selectFrom(table, QStringList{key} + quotedFields())),
          insertWithKey(SqlValues::insertInto(
              table, QStringList{key} + quotedFields() + QStringList{QStringLiteral("owner_id")})),
          insertWithoutKey(SqlValues::insertInto(table, quotedFields() + QStringList{QStringLiteral("owner_id")})),
          updateByKey(SqlValues::updateWhereKey(table, quotedFields(), key))
    {
    }

    // The field columns as identifiers, so that the server keeps "stundenSatz" and its kin apart
    // from their lower-case forms.
    QStringList quotedFields() const
    {
        QStringList quoted;
        for (const QString &f : fields)
            quoted.append(SqlValues::quoted(f));
        return quoted;
    }

    QString table;
    QString key;
    QString defaultFlag;         // the column that marks the default row, quoted; empty where there is none
    QStringList fields;          // the record's fields after the key, in record order; read and written by position
    const char *moreThanOneRow;  // logged when a single-row read finds a second row
    const char *noKey;           // logged when a record without key is to be updated

    QString selectAll;         // "SELECT key, fields FROM table"
    QString insertWithKey;     // key, fields and owner
    QString insertWithoutKey;  // fields and owner; SQLite assigns the key
    QString updateByKey;       // "UPDATE table SET fields WHERE key = ?", never the owner
};
