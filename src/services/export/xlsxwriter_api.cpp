/*
 * Gets the table of libxlsxwriter functions through Bibliothek, keyed by type and soname.
 */
#include "services/export/xlsxwriter_api.h"

const XlsxwriterApi &XlsxwriterApi::get()
{
    return Bibliothek::tabelle<XlsxwriterApi>(VESTRA_SONAME_XLSXWRITER);
}
