#pragma once

#include "platform/core/i_print_dialog.h"

// The operating system's print dialog. For a printer the pages are painted onto it; when the user
// chooses to print into a PDF file, that file gets the document's bytes through QSaveFile, so a
// failure leaves no half-written file behind.
class QtPrintDialog : public IPrintDialog
{
public:
    bool printPdf(const QByteArray &pdf, const PaintRoutine &paint, const QString &jobName) override;
};
