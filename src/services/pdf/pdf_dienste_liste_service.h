#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "models/row_map.h"

class IPrintDialog;
class QPagedPaintDevice;

// The printout of the services chosen in the service list: a heading, the musician, one table row
// per service (pay group, kind of service, employer, start and end) with the header row on every
// page, and the total after the last row. The pages are painted by one routine on any paged device:
// on a PDF writer for the bytes, on the printer the user picks in the print dialog. Texts typed by
// users are drawn as they are, never read as markup.
class PdfDiensteListeService
{
public:
    static inline const QString kJobName = QStringLiteral("diensteinsaetze.pdf");
    static inline const QString kTitel = QStringLiteral("Diensteinsätze");

    struct Ergebnis
    {
        enum class Status
        {
            Gedruckt,
            Abgebrochen,
            Fehlgeschlagen
        };
        Status status = Status::Abgebrochen;
        QString fehler;  // why it failed, for the message
    };

    explicit PdfDiensteListeService(IPrintDialog *printDialog) : m_printDialog(printDialog) {}

    // Lays the pages out on the device with margins of 20 points, on the device's page size.
    // Throws std::runtime_error when the device cannot be painted on.
    static void paint(QPagedPaintDevice &device, const QList<RowMap> &rows, const QString &nutzerName);
    // The document as PDF: A4 portrait, titled "Diensteinsätze", the Source Sans Pro faces embedded.
    static QByteArray pdf(const QList<RowMap> &rows, const QString &nutzerName);

    // Builds the document on a worker thread while the wait cursor shows, then opens the print
    // dialog with it. done runs with the outcome on context's thread, unless context is gone by then
    // (a closed screen prints nothing).
    void printListe(const QList<RowMap> &rows, const QString &nutzerName, QObject *context,
                    std::function<void(const Ergebnis &)> done) const;

private:
    IPrintDialog *m_printDialog;
};
