#pragma once

#include <QString>

class IDocumentsFolder;

// Where the database file lives: "zuvuderireroz.db" in the user's documents folder.
class ExecutorIo
{
public:
    static inline const QString kFileName = QStringLiteral("zuvuderireroz.db");
    // The empty text when the documents folder cannot be determined (logged).
    static QString databasePath(IDocumentsFolder &documents);
};
