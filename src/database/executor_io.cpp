#include "database/executor_io.h"

#include <QDir>
#include <QStandardPaths>
#include <exception>

#include "database/db_guard.h"
#include "platform/core/i_documents_folder.h"

QString ExecutorIo::databasePath(IDocumentsFolder &documents)
{
    QString folder;
    try {
        folder = documents.path();
    } catch (const std::exception &e) {
        // The program still starts; every statement then fails on the missing folder and is logged.
        logDatabaseError(QString::fromUtf8(e.what()));
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    return QDir(folder).filePath(kFileName);
}
