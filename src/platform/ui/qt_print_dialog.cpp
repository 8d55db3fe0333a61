/*
 * Lets the user pick a printer or a PDF file and then takes one of two routes: the finished PDF
 * bytes go unchanged into the chosen file, or the paint routine draws the pages on the QPrinter.
 * That printer object carries the choices made in the dialog to both routes.
 */
#include "platform/ui/qt_print_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <memory>
#include <stdexcept>

bool QtPrintDialog::printPdf(const QByteArray &pdf, const PaintRoutine &paint, const QString &jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // On the heap: should the window close while the dialog is open, the dialog goes with it.
    const QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, QApplication::activeWindow());
    dialog->setWindowTitle(QStringLiteral("Drucken"));
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    const int answer = dialog->exec();
    // exec() runs its own event loop, in which the parent window can delete the dialog; the
    // QPointer is then null and this counts as cancelled.
    if (!dialog)
        return false;
    delete dialog.data();
    if (answer != QDialog::Accepted)
        return false;

    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // Printing into a file without a name would end nowhere and still look done.
        if (printer.outputFileName().isEmpty())
            throw std::runtime_error("Für die PDF-Datei wurde kein Dateiname angegeben.");
        QSaveFile file(printer.outputFileName());
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(file.errorString().toStdString());
        if (file.write(pdf) != pdf.size() || !file.commit())
            throw std::runtime_error(file.errorString().toStdString());
        return true;
    }
    if (!paint)
        throw std::runtime_error("Nichts zu drucken.");
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // A shared_ptr calls its deleter even for a null pointer, so the cursor is restored on every
    // exit, including when paint throws.
    const std::shared_ptr<void> restore(nullptr, [](void *) { QApplication::restoreOverrideCursor(); });
    paint(printer);
    if (printer.printerState() == QPrinter::Error)
        throw std::runtime_error("Der Drucker hat den Auftrag abgelehnt.");
    return true;
}
