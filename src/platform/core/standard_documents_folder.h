/*
 * Finds the documents folder through Qt's standard paths and creates it if needed.
 */
#pragma once

#include "platform/core/i_documents_folder.h"

class StandardDocumentsFolder : public IDocumentsFolder
{
public:
    QString path() override;
};
