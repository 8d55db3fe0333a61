/*
 * Draws a list of services as a table on paged output, as PDF bytes in memory or on a printer's
 * device. paint does the layout for both: title, recipient, a table whose header row returns on
 * each page it continues on, and the total. pdf runs paint over a QPdfWriter, and printListe runs
 * pdf on a worker thread before handing the result to the print dialog, together with a callback
 * that paints the same rows again for the printer. paint and pdf report failures as exceptions;
 * printListe turns those it catches into an Ergebnis.
 */
#include "services/pdf_dienste_liste_service.h"

#include <QBuffer>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <stdexcept>

#include "core/future_watch.h"
#include "platform/core/i_print_dialog.h"
#include "services/dienst_search_service.h"
#include "services/dienst_zeit_text.h"
#include "widgets/pdf/pdf_fonts.h"

namespace {

// The lengths are in points, 1/72 inch, and paint converts them to device units; the two font
// sizes go to the fonts as points. The heading comes to 10.5 * 1.5 * 1.4 = 22.05 points.
constexpr double kRandPt = 20.0;
constexpr double kSchriftPt = 10.5;
constexpr double kUeberschriftPt = kSchriftPt * 1.5 * 1.4;
constexpr double kZellAbstandPt = 3.0;
constexpr double kLiniePt = 0.5;
constexpr double kFuenfMillimeterPt = 14.17;

// One block of text laid out for a width on the device: wrapped at word boundaries, inside a word
// only where a word alone is wider than the column. Line breaks of the text stay line breaks.
class TextBlock
{
public:
    // QTextLayout does not break at a newline character, only at the Unicode line separator, hence
    // the replacement. The device is passed so that widths and heights are measured at its
    // resolution, the same units in which draw places the text.
    TextBlock(const QString &text, const QFont &font, double width, QPaintDevice *device,
              Qt::Alignment alignment = Qt::AlignLeft)
        : m_layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, device)
    {
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        double y = 0;
        // createLine gives an invalid line once the text is used up. A line's width must be set
        // before its height is read, since the width decides how much text it takes.
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout.endLayout();
        m_height = y;
    }

    double height() const { return m_height; }
    void draw(QPainter &painter, const QPointF &at) const { m_layout.draw(&painter, at); }

private:
    QTextLayout m_layout;
    double m_height = 0;
};

QFont printFont(double pointSize, bool bold)
{
    return PdfFonts::font(pointSize, bold);
}

QString text(const RowMap &row, const QString &key)
{
    return DienstSearchService::textOf(row.value(key));
}

}  // namespace

// y is the running position in device units from the top of the printable area; each block is
// drawn at y and then moves it down by its height. A row is measured before it is drawn, so a row
// that fits on a page is not split between two.
void PdfDiensteListeService::paint(QPagedPaintDevice &device, const QList<RowMap> &rows, const QString &nutzerName)
{
    // A printer whose paper cannot take margins this narrow keeps its own.
    device.setPageMargins(QMarginsF(kRandPt, kRandPt, kRandPt, kRandPt), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Die Seiten können nicht gezeichnet werden.");
    painter.setRenderHint(QPainter::Antialiasing, true);

    const double dpi = device.logicalDpiY();
    // Points to device units: at 600 dpi the cell padding of 3 points becomes 3 * 600 / 72 = 25
    // units.
    const auto pt = [dpi](double points) { return points * dpi / 72.0; };
    // Read after the margins are set, because width and height cover only the area inside them.
    const double breite = device.width();
    const double hoehe = device.height();
    const QFont schrift = printFont(kSchriftPt, false);
    const QFont fett = printFont(kSchriftPt, true);
    const QFont ueberschrift = printFont(kUeberschriftPt, true);
    const double abstand = pt(kZellAbstandPt);
    painter.setPen(QPen(Qt::black, pt(kLiniePt)));
    double y = 0;

    const TextBlock titel(kTitel, ueberschrift, breite, &device);
    titel.draw(painter, QPointF(0, y));
    y += titel.height() + pt(6);
    const TextBlock fuer(QStringLiteral("Erstellt für: ") + nutzerName, schrift, breite, &device, Qt::AlignJustify);
    fuer.draw(painter, QPointF(0, y));
    y += fuer.height() + pt(kFuenfMillimeterPt) + pt(10);

    // Gruppe as wide as its bold header at least, Beginn and Ende 85 points, the rest shared.
    const QStringList kopf{QStringLiteral("Gruppe"), QStringLiteral("Dienstart"), QStringLiteral("Gemeinde"),
                           QStringLiteral("Beginn"), QStringLiteral("Ende")};
    const double gruppe = std::max(pt(30), QFontMetricsF(fett, &device).horizontalAdvance(kopf.at(0)) + 2 * abstand);
    const double zeit = pt(85);
    // A4 leaves about 555 points between the margins, so with a Gruppe column of 50 points the two
    // text columns get (555 - 50 - 170) / 2 = 167.5 points each. On narrow paper they stay at 40
    // points, and the clip in zeile cuts what runs over the right edge.
    const double rest = std::max(pt(40), (breite - gruppe - 2 * zeit) / 2);
    const double spalten[5] = {gruppe, rest, rest, zeit, zeit};

    // Lays out one table row and returns its height: the tallest cell plus the padding above and
    // below. With nurMessen nothing is drawn. Measuring and drawing use the same layout, so the
    // measured height holds for the drawn row.
    const auto zeile = [&](const QStringList &zellen, const QFont &font, double top, bool nurMessen) {
        double h = 0;
        // Held by pointer because a QTextLayout can be neither copied nor moved, which a growing
        // vector would need.
        std::vector<std::unique_ptr<TextBlock>> bloecke;
        for (int c = 0; c < 5; ++c) {
            bloecke.push_back(std::make_unique<TextBlock>(zellen.at(c), font, spalten[c] - 2 * abstand, &device));
            h = std::max(h, bloecke.back()->height());
        }
        h += 2 * abstand;
        if (nurMessen)
            return h;
        double x = 0;
        painter.save();
        // A service taller than a page (a text of thousands of characters) is cut at the page's end.
        painter.setClipRect(QRectF(0, 0, breite, hoehe));
        for (int c = 0; c < 5; ++c) {
            painter.drawRect(QRectF(x, top, spalten[c], h));
            bloecke[size_t(c)]->draw(painter, QPointF(x + abstand, top + abstand));
            x += spalten[c];
        }
        painter.restore();
        return h;
    };

    const double kopfHoehe = zeile(kopf, fett, 0, true);
    // The header height was measured first, so the header moves to a new page when title and
    // recipient leave no room for it.
    if (y + kopfHoehe > hoehe) {
        device.newPage();
        y = 0;
    }
    y += zeile(kopf, fett, y, false);
    for (const RowMap &row : rows) {
        const QStringList zellen{text(row, QStringLiteral("gruppe")), text(row, QStringLiteral("Dienstart")),
                                 text(row, QStringLiteral("GemeindeName")),
                                 DienstZeitText::datumZeileUhrzeit(row.value(QStringLiteral("datum_von"))),
                                 DienstZeitText::datumZeileUhrzeit(row.value(QStringLiteral("datum_bis")))};
        const double h = zeile(zellen, schrift, 0, true);
        // With a page height of 1000, a header of 40 and y at 960, a row of 50 would end at 1010,
        // so it goes to the next page and starts at 40. The second condition keeps a row directly
        // below a header that opened the page where it is: another page would give it no more
        // room.
        if (y + h > hoehe && y > kopfHoehe) {
            // The table goes on on the next page, under its header row again.
            if (!device.newPage())
                throw std::runtime_error("Eine weitere Seite kann nicht angelegt werden.");
            y = 0;
            y += zeile(kopf, fett, y, false);
        }
        y += zeile(zellen, schrift, y, false);
    }

    const TextBlock gesamt(QStringLiteral("Gesamt: %1 Diensteinsätze").arg(rows.size()), schrift, breite, &device,
                           Qt::AlignRight);
    y += pt(10);
    // The total may move to a page of its own, without a header row, as no table follows.
    if (y + gesamt.height() > hoehe) {
        if (!device.newPage())
            throw std::runtime_error("Eine weitere Seite kann nicht angelegt werden.");
        y = 0;
    }
    gesamt.draw(painter, QPointF(0, y));
    if (!painter.end())
        throw std::runtime_error("Die Seiten können nicht abgeschlossen werden.");
}

QByteArray PdfDiensteListeService::pdf(const QList<RowMap> &rows, const QString &nutzerName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block so that it is destroyed before the buffer below it is
        // closed.
        QPdfWriter writer(&buffer);
        writer.setTitle(kTitel);
        writer.setCreator(QStringLiteral("Vestra Dienst"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        // Must be set before paint, which derives all its lengths from the device's resolution.
        writer.setResolution(600);
        paint(writer, rows, nutzerName);
    }
    buffer.close();
    if (bytes.isEmpty())
        throw std::runtime_error("Das PDF-Dokument ist leer.");
    return bytes;
}

// To be called on the user-interface thread, since it sets the cursor and registers fonts. It
// returns at once; the outcome arrives through done, which may be empty.
void PdfDiensteListeService::printListe(const QList<RowMap> &rows, const QString &nutzerName, QObject *context,
                                        std::function<void(const Ergebnis &)> done) const
{
    // What the worker hands back: the bytes, or the reason in fehler, which is empty on success.
    struct Gebaut
    {
        QByteArray pdf;
        QString fehler;
    };
    // Faces are registered on the user-interface thread, before the worker paints with them.
    PdfFonts::ensureLoaded();
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Restores the cursor when the document is ready, or when the screen waiting for it is gone.
    auto warten = std::shared_ptr<void>(nullptr, [](void *) { QGuiApplication::restoreOverrideCursor(); });
    // The worker gets copies of the rows and the name, so the caller may change or drop its own.
    // Exceptions are caught here and travel as text.
    QFuture<Gebaut> future = QtConcurrent::run([rows, nutzerName]() -> Gebaut {
        try {
            return {pdf(rows, nutzerName), QString()};
        } catch (const std::exception &e) {
            return {QByteArray(), QString::fromUtf8(e.what())};
        } catch (...) {
            return {QByteArray(), QStringLiteral("Unbekannter Fehler")};
        }
    });
    // Copied so that the callback does not capture this; the dialog itself must still exist when
    // the callback runs.
    IPrintDialog *dialog = m_printDialog;
    whenFinished(future, context, [warten, dialog, rows, nutzerName, done](const Gebaut &gebaut) mutable {
        // Gives up this reference to the wait cursor before the dialog opens; the cursor returns
        // when the last reference is gone. The lambda is mutable for this reset.
        warten.reset();
        Ergebnis ergebnis;
        if (!gebaut.fehler.isEmpty()) {
            ergebnis = {Ergebnis::Status::Fehlgeschlagen, gebaut.fehler};
        } else if (!dialog) {
            ergebnis = {Ergebnis::Status::Fehlgeschlagen, QStringLiteral("Kein Druckdienst verfügbar.")};
        } else {
            try {
                // The dialog gets the finished PDF and a painter for a device of its own, on which
                // paint lays out the pages anew for that device's size and resolution. A false
                // result counts as cancelled, not as failed.
                const bool gedruckt = dialog->printPdf(
                    gebaut.pdf, [rows, nutzerName](QPagedPaintDevice &device) { paint(device, rows, nutzerName); },
                    kJobName);
                ergebnis.status = gedruckt ? Ergebnis::Status::Gedruckt : Ergebnis::Status::Abgebrochen;
            } catch (const std::exception &e) {
                ergebnis = {Ergebnis::Status::Fehlgeschlagen, QString::fromUtf8(e.what())};
            } catch (...) {
                ergebnis = {Ergebnis::Status::Fehlgeschlagen, QStringLiteral("Unbekannter Fehler")};
            }
        }
        if (done)
            done(ergebnis);
    });
}
