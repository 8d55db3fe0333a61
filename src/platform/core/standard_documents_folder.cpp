#include "platform/core/standard_documents_folder.h"

#include <QDir>
#include <QStandardPaths>
#include <stdexcept>

QString StandardDocumentsFolder::path()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        throw std::runtime_error("no documents folder");
    // A new user account may not have the folder yet.
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the documents folder " + folder.toStdString());
    return folder;
}
