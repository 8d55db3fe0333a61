#pragma once

#include <QByteArray>
#include <QString>

// Shows the system print dialog for a PDF document; true when it was sent to a printer.
class IPrintDialog
{
public:
    virtual ~IPrintDialog() = default;
    virtual bool printPdf(const QByteArray &pdf, const QString &jobName) = 0;
};
