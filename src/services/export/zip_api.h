#pragma once

#include <zip.h>

#include "core/bibliothek.h"

#define VESTRA_ZIP_FUNKTIONEN(X)                                                                                   \
    X(zip_close) X(zip_discard) X(zip_error_fini) X(zip_error_init) X(zip_error_strerror) X(zip_fclose)            \
    X(zip_file_add) X(zip_fopen_index) X(zip_fread) X(zip_get_num_entries) X(zip_open_from_source)                \
    X(zip_set_file_compression) X(zip_source_buffer) X(zip_source_buffer_create) X(zip_source_close)              \
    X(zip_source_free) X(zip_source_keep) X(zip_source_open) X(zip_source_read) X(zip_source_stat)                \
    X(zip_stat_index) X(zip_stat_init) X(zip_strerror)

// The functions of libzip the template workbook uses, loaded with the library on first use.
struct ZipApi
{
    VESTRA_ZIP_FUNKTIONEN(VESTRA_API_FELD)
    void laden(void *handle, const char *soname) { VESTRA_ZIP_FUNKTIONEN(VESTRA_API_LADEN) }

    // Throws std::runtime_error when libzip cannot be loaded.
    static const ZipApi &get();
};
