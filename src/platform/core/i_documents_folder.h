#pragma once

#include <QString>

// The user's documents folder, where the database file lives.
class IDocumentsFolder
{
public:
    virtual ~IDocumentsFolder() = default;
    // The folder's path; it exists when this returns. Throws std::runtime_error when it cannot be made.
    virtual QString path() = 0;
};
