#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QPagedPaintDevice;

// Shows the system print dialog for a document that exists twice: as PDF bytes (for a PDF file the
// user chooses in the dialog) and as a routine that paints the same pages on any paged device (for a
// real printer). True when the document was printed or saved; false when the user cancelled. A
// failure (the file cannot be written, the printer refuses) is thrown as std::runtime_error.
class IPrintDialog
{
public:
    // Lays the pages out on the device (its page size, margins and resolution); throws
    // std::runtime_error when it cannot paint on it.
    using PaintRoutine = std::function<void(QPagedPaintDevice &device)>;

    virtual ~IPrintDialog() = default;
    virtual bool printPdf(const QByteArray &pdf, const PaintRoutine &paint, const QString &jobName) = 0;
};
