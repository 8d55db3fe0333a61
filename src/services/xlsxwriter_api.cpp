#include "services/xlsxwriter_api.h"

const XlsxwriterApi &XlsxwriterApi::get()
{
    // Loaded once, also when two workers ask at the same time; a failed load is tried again next time.
    static const XlsxwriterApi geladen = [] {
        const char *soname = VESTRA_SONAME_XLSXWRITER;
        void *handle = Bibliothek::system(soname);
        XlsxwriterApi api;
        VESTRA_XLSXWRITER_FUNKTIONEN(VESTRA_API_LADEN)
        return api;
    }();
    return geladen;
}
