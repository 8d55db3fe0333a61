#include "database/executor_io.h"

#include <QDir>
#include <exception>

#include "database/db_guard.h"
#include "platform/core/i_documents_folder.h"

QString ExecutorIo::databasePath(IDocumentsFolder &documents)
{
    QString folder;
    try {
        folder = documents.path();
    } catch (const std::exception &e) {
        // The program still starts; every statement then fails for want of a place and is logged.
        logDatabaseError(QString::fromUtf8(e.what()));
        return QString();
    }
    // Never a file relative to the working folder: SQLite would quietly start an empty store there,
    // and the user's records would seem lost.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        logDatabaseError(QStringLiteral("no documents folder for the database file"));
        return QString();
    }
    return QDir(folder).filePath(kFileName);
}
