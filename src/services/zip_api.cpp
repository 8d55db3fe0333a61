#include "services/zip_api.h"

const ZipApi &ZipApi::get()
{
    // Loaded once, also when two workers ask at the same time; a failed load is tried again next time.
    static const ZipApi geladen = [] {
        const char *soname = VESTRA_SONAME_ZIP;
        void *handle = Bibliothek::system(soname);
        ZipApi api;
        VESTRA_ZIP_FUNKTIONEN(VESTRA_API_LADEN)
        return api;
    }();
    return geladen;
}
