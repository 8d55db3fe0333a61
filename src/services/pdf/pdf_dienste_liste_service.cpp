#include "services/pdf/pdf_dienste_liste_service.h"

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
#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/future_watch.h"
#include "platform/core/i_print_dialog.h"
#include "services/dienste/dienst_search_service.h"
#include "services/dienste/dienst_zeit_text.h"
#include "widgets/pdf/pdf_fonts.h"

namespace {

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

    // The lines whose top lies in [from, to), drawn as if the block's top were at `at`.
    void drawLines(QPainter &painter, const QPointF &at, double from, double to) const
    {
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QTextLine line = m_layout.lineAt(i);
            if (line.y() >= from && line.y() < to)
                line.draw(&painter, at);
        }
    }

    // The highest position at or above `limit` that cuts through none of the lines.
    double cutAbove(double limit) const
    {
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QTextLine line = m_layout.lineAt(i);
            if (line.y() < limit && limit < line.y() + line.height())
                return line.y();
        }
        return limit;
    }

private:
    QTextLayout m_layout;
    double m_height = 0;
};

// One row of the table: a text block per column, framed cell by cell. A row taller than what is
// left of a page is drawn in slices cut between two lines of text, so that a service with very long
// texts goes on on the next page instead of losing what does not fit.
class TabellenZeile
{
public:
    TabellenZeile(const QStringList &zellen, const QFont &font, const std::array<double, 5> &spalten, double abstand,
                  QPaintDevice *device)
        : m_spalten(spalten), m_abstand(abstand)
    {
        for (int c = 0; c < 5; ++c) {
            m_bloecke.push_back(std::make_unique<TextBlock>(zellen.at(c), font, spalten[c] - 2 * abstand, device));
            m_inhalt = std::max(m_inhalt, m_bloecke.back()->height());
        }
    }

    // The height of the text in the tallest cell; the row adds the inner spacing above and below.
    double inhalt() const { return m_inhalt; }
    double hoehe(double von = 0) const { return m_inhalt - von + 2 * m_abstand; }

    // Where a slice that begins at `von` (in the text's own coordinates) and may be `raum` high ends:
    // between two lines of every cell. `von` itself when not one line fits.
    double schnitt(double von, double raum) const
    {
        double bis = von + raum - 2 * m_abstand;
        for (bool verschoben = true; verschoben && bis > von;) {
            verschoben = false;
            for (const auto &block : m_bloecke) {
                const double oben = block->cutAbove(bis);
                if (oben < bis) {
                    bis = oben;
                    verschoben = true;
                }
            }
        }
        return std::max(von, bis);
    }

    // The text between von and bis, framed, with its top at y.
    void zeichne(QPainter &painter, double y, double von, double bis) const
    {
        double x = 0;
        for (int c = 0; c < 5; ++c) {
            painter.drawRect(QRectF(x, y, m_spalten[size_t(c)], bis - von + 2 * m_abstand));
            m_bloecke[size_t(c)]->drawLines(painter, QPointF(x + m_abstand, y + m_abstand - von), von, bis);
            x += m_spalten[size_t(c)];
        }
    }

private:
    std::array<double, 5> m_spalten;
    double m_abstand;
    std::vector<std::unique_ptr<TextBlock>> m_bloecke;
    double m_inhalt = 0;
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

void PdfDiensteListeService::paint(QPagedPaintDevice &device, const QList<RowMap> &rows, const QString &nutzerName)
{
    // A printer whose paper cannot take margins this narrow keeps its own.
    device.setPageMargins(QMarginsF(kRandPt, kRandPt, kRandPt, kRandPt), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Die Seiten können nicht gezeichnet werden.");
    painter.setRenderHint(QPainter::Antialiasing, true);

    const double dpi = device.logicalDpiY();
    const auto pt = [dpi](double points) { return points * dpi / 72.0; };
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
    const double rest = std::max(pt(40), (breite - gruppe - 2 * zeit) / 2);
    const std::array<double, 5> spalten{gruppe, rest, rest, zeit, zeit};

    const TabellenZeile kopfZeile(kopf, fett, spalten, abstand, &device);
    const double kopfHoehe = kopfZeile.hoehe();
    const auto neueSeite = [&] {
        // The table goes on on the next page, under its header row again.
        if (!device.newPage())
            throw std::runtime_error("Eine weitere Seite kann nicht angelegt werden.");
        kopfZeile.zeichne(painter, 0, 0, kopfZeile.inhalt());
        y = kopfHoehe;
    };
    if (y + kopfHoehe > hoehe) {
        if (!device.newPage())
            throw std::runtime_error("Eine weitere Seite kann nicht angelegt werden.");
        y = 0;
    }
    kopfZeile.zeichne(painter, y, 0, kopfZeile.inhalt());
    y += kopfHoehe;
    for (const RowMap &row : rows) {
        const TabellenZeile zeile({text(row, QStringLiteral("gruppe")), text(row, QStringLiteral("Dienstart")),
                                   text(row, QStringLiteral("GemeindeName")),
                                   DienstZeitText::datumZeileUhrzeit(row.value(QStringLiteral("datum_von"))),
                                   DienstZeitText::datumZeileUhrzeit(row.value(QStringLiteral("datum_bis")))},
                                  schrift, spalten, abstand, &device);
        // A row that fits on a page stays whole; a taller one starts where it is and is cut between lines.
        if (y + zeile.hoehe() > hoehe && zeile.hoehe() <= hoehe - kopfHoehe)
            neueSeite();
        double von = 0;
        while (y + zeile.hoehe(von) > hoehe) {
            double bis = zeile.schnitt(von, hoehe - y);
            if (bis <= von) {
                if (y > kopfHoehe) {
                    neueSeite();
                    continue;
                }
                // Not one line fits on an empty page (a line taller than the page): cut through it.
                bis = von + std::max(hoehe - y - 2 * abstand, pt(10));
            }
            zeile.zeichne(painter, y, von, bis);
            von = bis;
            neueSeite();
        }
        zeile.zeichne(painter, y, von, zeile.inhalt());
        y += zeile.hoehe(von);
    }

    const TextBlock gesamt(QStringLiteral("Gesamt: %1 Diensteinsätze").arg(rows.size()), schrift, breite, &device,
                           Qt::AlignRight);
    y += pt(10);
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
        QPdfWriter writer(&buffer);
        writer.setTitle(kTitel);
        writer.setCreator(QStringLiteral("Vestra Dienst"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setResolution(600);
        paint(writer, rows, nutzerName);
    }
    buffer.close();
    if (bytes.isEmpty())
        throw std::runtime_error("Das PDF-Dokument ist leer.");
    return bytes;
}

void PdfDiensteListeService::printListe(const QList<RowMap> &rows, const QString &nutzerName, QObject *context,
                                        std::function<void(const Ergebnis &)> done) const
{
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
    QFuture<Gebaut> future = QtConcurrent::run([rows, nutzerName]() -> Gebaut {
        try {
            return {pdf(rows, nutzerName), QString()};
        } catch (const std::exception &e) {
            return {QByteArray(), QString::fromUtf8(e.what())};
        } catch (...) {
            return {QByteArray(), QStringLiteral("Unbekannter Fehler")};
        }
    });
    IPrintDialog *dialog = m_printDialog;
    whenFinished(future, context, [warten, dialog, rows, nutzerName, done](const Gebaut &gebaut) mutable {
        warten.reset();
        Ergebnis ergebnis;
        if (!gebaut.fehler.isEmpty()) {
            ergebnis = {Ergebnis::Status::Fehlgeschlagen, gebaut.fehler};
        } else if (!dialog) {
            ergebnis = {Ergebnis::Status::Fehlgeschlagen, QStringLiteral("Kein Druckdienst verfügbar.")};
        } else {
            try {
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
