#pragma once

#include <xlsxwriter.h>

#include "core/bibliothek.h"

#define VESTRA_XLSXWRITER_FUNKTIONEN(X)                                                                           \
    X(format_set_align) X(format_set_bg_color) X(format_set_num_format) X(format_set_text_wrap) X(lxw_strerror) \
    X(workbook_add_format) X(workbook_add_worksheet) X(workbook_close) X(workbook_new_opt)                      \
    X(worksheet_fit_to_pages) X(worksheet_merge_range) X(worksheet_set_column) X(worksheet_set_paper)           \
    X(worksheet_set_portrait) X(worksheet_write_datetime) X(worksheet_write_formula_num)                        \
    X(worksheet_write_number) X(worksheet_write_string)

// The functions of libxlsxwriter the list workbook uses, loaded with the library on first use.
struct XlsxwriterApi
{
    VESTRA_XLSXWRITER_FUNKTIONEN(VESTRA_API_FELD)
    void laden(void *handle, const char *soname) { VESTRA_XLSXWRITER_FUNKTIONEN(VESTRA_API_LADEN) }

    // Throws std::runtime_error when libxlsxwriter cannot be loaded.
    static const XlsxwriterApi &get();
};
