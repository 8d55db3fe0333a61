#pragma once

#include "platform/core/i_documents_folder.h"
#include "platform/core/i_file_dialogs.h"
#include "platform/core/i_link_launcher.h"
#include "platform/core/i_preference_store.h"
#include "platform/core/i_print_dialog.h"

// The thin layer between the program and its operating system; tests hand in their own.
struct Platform
{
    IDocumentsFolder *documents = nullptr;
    IPreferenceStore *preferences = nullptr;
    IFileDialogs *fileDialogs = nullptr;
    IPrintDialog *printDialog = nullptr;
    ILinkLauncher *linkLauncher = nullptr;
};
