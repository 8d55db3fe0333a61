#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/ui/qt_print_dialog.h"
#include "widgets/dialog_driver.h"

namespace {

// The system print dialog asked to print into a file: its own field for the file name is filled in.
std::function<void(QDialog *)> printInto(const QString &path)
{
    return [path](QDialog *dialog) {
        // Printing into a PDF file is the last of the printers the dialog offers.
        for (QComboBox *printers : dialog->findChildren<QComboBox *>()) {
            if (printers->objectName() == QLatin1String("printers"))
                printers->setCurrentIndex(printers->count() - 1);
        }
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
            if (edit->objectName() == QLatin1String("filename"))
                edit->setText(path);
        }
        dialog->accept();
    };
}

}  // namespace

class TstQtPrintDialog : public QObject
{
    Q_OBJECT

private slots:
    void pdfFileGetsTheBytes();
    void cancelAnswersFalse();
    void unwritableFileThrows();
};

void TstQtPrintDialog::pdfFileGetsTheBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    const QByteArray bytes("%PDF-1.4 the document's own bytes");
    DialogDriver driver{QString()};
    driver.action = printInto(path);
    bool painted = false;
    QtPrintDialog printDialog;
    QVERIFY(printDialog.printPdf(bytes, [&painted](QPagedPaintDevice &) { painted = true; },
                                 QStringLiteral("diensteinsaetze.pdf")));
    QCOMPARE(driver.titles, QStringList{QStringLiteral("Drucken")});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    // A PDF file gets the very bytes; nothing is painted a second time.
    QVERIFY(!painted);
}

void TstQtPrintDialog::cancelAnswersFalse()
{
    DialogDriver driver{QString()};
    QtPrintDialog printDialog;
    QVERIFY(!printDialog.printPdf("%PDF", {}, QStringLiteral("diensteinsaetze.pdf")));
    QCOMPARE(driver.titles.size(), 1);
}

void TstQtPrintDialog::unwritableFileThrows()
{
    QTemporaryDir dir;
    DialogDriver driver{QString()};
    driver.action = printInto(dir.filePath(QStringLiteral("fehlt/liste.pdf")));
    QtPrintDialog printDialog;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             printDialog.printPdf("%PDF", {}, QStringLiteral("diensteinsaetze.pdf")));
}

QTEST_MAIN(TstQtPrintDialog)
#include "tst_qt_print_dialog.moc"
