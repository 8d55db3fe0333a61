/*
 * Fetches the libzip function table from Bibliothek, keyed by library name.
 */
#include "services/export/zip_api.h"

const ZipApi &ZipApi::get()
{
    return Bibliothek::tabelle<ZipApi>(VESTRA_SONAME_ZIP);
}
