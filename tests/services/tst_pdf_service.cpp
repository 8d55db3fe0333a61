/*
 * Builds the forms of PdfService from a small database of services and checks them from outside:
 * the poppler tools turn the PDF bytes back into lines, word boxes, font tables and grey pictures,
 * and the tests compare those with what the data should give. Laden holds the database with its
 * DAOs, fuelle() puts in the standard data, and pdf() makes the bytes. initTestCase() builds one
 * document for 2024 that many tests share, so the data behind it must stay as it is; tests that
 * need other data fill a Laden of their own. Some tests skip the PDF and ask formulare() and the
 * text functions directly, and two drive PdfPageFlow with blocks placed by hand.
 */
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "services/pdf/pdf_service.h"
#include "support/quellfurt_fixture.h"
#include "support/test_database.h"
#include "support/test_platform.h"
#include "widgets/pdf/pdf_bausteine.h"
#include "widgets/pdf/pdf_canvas.h"
#include "widgets/pdf/pdf_fonts.h"
#include "widgets/pdf/pdf_page_flow.h"
#include "widgets/pdf/pdf_spacer_block.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

using namespace QuellfurtFixture;
using OptDouble = std::optional<double>;
using OptQint = std::optional<qint64>;
// QTest::addColumn and QFETCH carry their values through the meta type system, which doesn't know
// std::optional by itself. kmText_data() needs both types to tell "not set" from 0.
Q_DECLARE_METATYPE(OptDouble)
Q_DECLARE_METATYPE(OptQint)

namespace {

// A word of pdftotext -bbox: its text and box in points.
struct Wort
{
    QString text;
    // Measured from the top left corner of the page with y growing downwards, so bottom() is the
    // lower edge. Twice a value is the pixel in a picture from bild().
    QRectF box;
};

// The store behind the forms: one musician, services at two employers.
struct Laden
{
    // Must stay the first member: the DAOs below are initialised from its db(), and members are
    // destroyed in reverse order, so the database outlives them.
    TestDatabase t;
    BenutzerDao benutzerDao{t.db()};
    GemeindeDao gemeindeDao{t.db()};
    EntgeltDao entgeltDao{t.db()};
    DiensteDao diensteDao{t.db()};
    // Stays 0 until fuelle() or the test stores the id of a new musician; do that before calling
    // daten() or pdf().
    qint64 musiker = 0;

    // The qualified name is needed, since a plain daten() would find this member instead of the
    // fixture's function. The result has no period set; jahr2024() adds one.
    PdfQuellfurtDaten daten() { return QuellfurtFixture::daten(benutzerDao, gemeindeDao, diensteDao, musiker); }
    QByteArray pdf(const PdfQuellfurtDaten &d) { return PdfService::buildPdf(d, diensteDao, entgeltDao); }
};

// The display name and the two name parts differ, which lets the tests tell them apart: the form
// shows "Weber, Anna", while the author in the document information is "Kantorin Weber".
Benutzer weber()
{
    Benutzer b;
    b.name = QStringLiteral("Kantorin Weber");
    b.vorname = QStringLiteral("Anna");
    b.nachname = QStringLiteral("Weber");
    b.strasse = QStringLiteral("Kirchgasse 3");
    b.ort = QStringLiteral("12345 Quellfurt");
    b.pruefung = QStringLiteral("C-Prüfung");
    // Dates are stored as numbers, year * 10000 + month * 100 + day: 20100615 is printed as
    // 15.06.2010.
    b.pruefungsjahr = 20100615;
    b.berufstart = 20150901;
    b.organist = 1;
    b.chorleiter = 0;
    return b;
}

// Gives a local time in 2024, so whatever is booked through it lies inside the period of
// jahr2024().
QDateTime am(int monat, int tag, int stunde = 10)
{
    return QDateTime(QDate(2024, monat, tag), QTime(stunde, 0));
}

// St. Jürgen: three services of group A, one of C, one funeral (group D, 3.5 against a minimum of
// 2.0), three choir rehearsals of 3.0, one of 2.5 and one of 2.75, one instrumental rehearsal of
// 1.5, and one service of A in 2023. Hainau: one service of group B.
void fuelle(Laden &l, Benutzer b = weber())
{
    // The new id has to be in l.musiker before the services below, which are booked on it.
    l.musiker = benutzer(l.benutzerDao, b);
    // The distance is text with a decimal point and comes out as "12,5 km". The agreement mixes a
    // CR LF line break with a tab; the form must show it as two lines, the tab as a blank.
    const qint64 juergen = gemeinde(l.gemeindeDao, QStringLiteral("St. Jürgen"), QStringLiteral("12.5"), 20160101,
                                    QStringLiteral("Vertretung nach Absprache\r\nProben\tdonnerstags"));
    // Without a start date and an agreement, this form has to show rules to write on, such as
    // "seit ________".
    const qint64 hainau = gemeinde(l.gemeindeDao, QStringLiteral("Hainau"), QStringLiteral("8"));
    const qint64 a = entgelt(l.entgeltDao, QStringLiteral("A"), QStringLiteral("Hauptgottesdienst mit Abendmahl"), 3.0);
    const qint64 bb = entgelt(l.entgeltDao, QStringLiteral("B"), QStringLiteral("Hauptgottesdienst"), 2.5);
    const qint64 c = entgelt(l.entgeltDao, QStringLiteral("C"), QStringLiteral("Predigtgottesdienst"), 2.0);
    // No service uses this entry. It is here for its factor, the lowest in group D: the funeral's
    // 3.5 less 2.0 gives the extra time of 1,5.
    entgelt(l.entgeltDao, QStringLiteral("D"), QStringLiteral("Taufe bis 30 Min."), 2.0);
    const qint64 beerdigung =
        entgelt(l.entgeltDao, QStringLiteral("D"), QStringLiteral("Beerdigung mehr als 60 Min."), 3.5);
    const qint64 chor90 = entgelt(l.entgeltDao, QStringLiteral("V"), QStringLiteral("Vokalchor 90"), 3.0);
    const qint64 chor60 = entgelt(l.entgeltDao, QStringLiteral("V"), QStringLiteral("Vokalchor 60"), 2.5);
    // 2.75 lies between the 2.5 of the 60 minute row and the 3.0 of the 90 minute row and matches
    // neither, so this rehearsal ends up in nichtErfasst.
    const qint64 chorSonder = entgelt(l.entgeltDao, QStringLiteral("V"), QStringLiteral("Vokalchor lang"), 2.75);
    const qint64 instrumental = entgelt(l.entgeltDao, QStringLiteral("I"), QStringLiteral("Instrumental 45"), 1.5);
    // Books 4, 11 and 18 February.
    for (int i = 0; i < 3; ++i)
        dienst(l.diensteDao, l.musiker, juergen, a, am(2, 4 + 7 * i));
    // Outside 2024, so group A counts 3 with the year's period and 4 without bounds.
    dienst(l.diensteDao, l.musiker, juergen, a, QDateTime(QDate(2023, 6, 1), QTime(10, 0)));
    dienst(l.diensteDao, l.musiker, juergen, c, am(3, 1));
    dienst(l.diensteDao, l.musiker, juergen, beerdigung, am(3, 5, 14), 90);
    // Books 1, 2 and 3 April at 19:00. The last argument is the length in minutes.
    for (int i = 0; i < 3; ++i)
        dienst(l.diensteDao, l.musiker, juergen, chor90, am(4, 1 + i, 19), 95);
    dienst(l.diensteDao, l.musiker, juergen, chor60, am(4, 10, 19));
    dienst(l.diensteDao, l.musiker, juergen, chorSonder, am(4, 11, 19));
    dienst(l.diensteDao, l.musiker, juergen, instrumental, am(4, 12, 19), 45);
    dienst(l.diensteDao, l.musiker, hainau, bb, am(5, 5));
}

QString einfach(QString line)
{
    return line.simplified();
}

// The pages of a PDF as pdftotext -layout reads them, each line with its blanks simplified.
QList<QStringList> seiten(const QByteArray &pdf, QTemporaryDir &dir)
{
    // Has the same name as the default of schreibe(), so a call overwrites a form.pdf already in
    // dir. In initTestCase() both write the same bytes, and m_pfad stays valid.
    const QString pfad = dir.filePath(QStringLiteral("form.pdf"));
    QFile f(pfad);
    // An incomplete write gives an empty list, just like a PDF without text; callers have to check
    // for that or use value().
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    // Closing flushes the buffered bytes, without which pdftotext could read a truncated file.
    f.close();
    const QString text =
        QString::fromUtf8(poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pfad, QStringLiteral("-")}));
    QList<QStringList> out;
    // pdftotext ends a page with a form feed, so the split leaves an empty piece after the last
    // page.
    for (const QString &seite : text.split(QLatin1Char('\f'))) {
        QStringList zeilen;
        for (const QString &zeile : seite.split(QLatin1Char('\n'))) {
            if (!zeile.trimmed().isEmpty())
                zeilen.append(einfach(zeile));
        }
        // Drops that last piece, but would drop a blank page as well. Index + 1 is the page number
        // for poppler as long as no page in the document is blank.
        if (!zeilen.isEmpty())
            out.append(zeilen);
    }
    return out;
}

// Gives up the page borders, for checks where it doesn't matter on which page a line stands.
QStringList alleZeilen(const QList<QStringList> &seiten)
{
    QStringList out;
    for (const QStringList &seite : seiten)
        out += seite;
    return out;
}

QString schreibe(const QByteArray &pdf, QTemporaryDir &dir, const QString &name = QStringLiteral("form.pdf"))
{
    // Two documents in one directory need different names if both files are to be kept, as in
    // layoutIsTheSameAtAnyResolution().
    const QString pfad = dir.filePath(name);
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // The destructor of f closes and flushes the file on return, before a caller hands the path to
    // poppler.
    f.write(pdf);
    return pfad;
}

// The words of one page with their boxes (pdftotext -bbox).
QList<Wort> woerter(const QString &pfad, int seite)
{
    // The page counts from 1 here, unlike the indexes of m_seiten and the result of
    // formularSeite(). The same number as first and last page limits the output to that page.
    const QString html = QString::fromUtf8(poppler(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(seite),
                                      QStringLiteral("-l"), QString::number(seite), pfad, QStringLiteral("-")}));
    // The text is taken as it stands in the HTML, so characters written as entities would stay
    // encoded.
    static const QRegularExpression wort(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // Keeps the order in which pdftotext lists the words. roleBoxesAreTicked() relies on it when
    // it looks at the following word.
    QList<Wort> out;
    for (auto it = wort.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// The lines of one page as pdftotext -bbox-layout finds them: their words joined by blanks, and
// the box around them in points.
QList<Wort> zeilen(const QString &pfad, int seite)
{
    const QString html = QString::fromUtf8(poppler(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QString::number(seite),
                                      QStringLiteral("-l"), QString::number(seite), pfad, QStringLiteral("-")}));
    // The words of a line stand on several lines of the HTML, so the dot has to match line breaks
    // too. The reluctant .*? stops at the first closing tag; a greedy one would swallow the page
    // up to its last line.
    static const QRegularExpression zeile(
        QStringLiteral(R"re(<line xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</line>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression wort(QStringLiteral(R"re(<word [^>]*>([^<]*)</word>)re"));
    QList<Wort> out;
    for (auto it = zeile.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QStringList text;
        for (auto w = wort.globalMatch(m.captured(5)); w.hasNext();)
            text.append(w.next().captured(1));
        out.append({text.join(QLatin1Char(' ')), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// A page rendered at 144 dpi in grey, two pixels per point.
QImage bild(const QString &pfad, int seite)
{
    // With -singlefile the output is the stem plus ".pgm", without a page number. A later call for
    // a PDF in the same directory overwrites the picture, which does no harm to a QImage already
    // loaded.
    const QString stamm = QFileInfo(pfad).absolutePath() + QStringLiteral("/seite");
    poppler(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
             QStringLiteral("-f"), QString::number(seite), QStringLiteral("-l"), QString::number(seite), pfad, stamm});
    // If rendering failed, loading gives a null image and the conversion keeps it null, so callers
    // can test isNull().
    return QImage(stamm + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// The share of inked pixels in a rectangle given in points (at least one row and column).
qreal dunkel(const QImage &img, const QRectF &punkte)
{
    // Points become pixels by the factor 2, as 144 dpi is twice 72. A height of 0 is raised to one
    // pixel row, which emptyStreetLeavesARuleToWriteOn() uses to scan row by row. The rectangle
    // must lie inside the picture, because pixel() has no defined result outside it.
    const QRect r(qRound(punkte.left() * 2), qRound(punkte.top() * 2), qMax(1, qRound(punkte.width() * 2)),
                  qMax(1, qRound(punkte.height() * 2)));
    int dark = 0;
    int all = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=. A
    // square of 9 points covers 18 by 18, or 324 pixels.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            ++all;
            // Grey values run from 0 for black to 255 for white; below 192 counts as ink, so the
            // lightest edge pixels of smoothed shapes count as paper.
            if (qGray(img.pixel(x, y)) < 192)
                ++dark;
        }
    }
    return all ? qreal(dark) / all : 0;
}

// The first page of the form of one musician, as a picture and as words.
struct ErsteSeite
{
    // Callers unpack the two members by position as [img, w1], so their order matters. The picture
    // is in pixels, two per point, and the words are in points.
    QImage bild;
    QList<Wort> woerter;
};

ErsteSeite ersteSeite(const Benutzer &b, QTemporaryDir &dir)
{
    // Works on a fresh database, so the changed musician leaves the shared document alone. Picture
    // and words are both in memory on return and no longer need the files in dir.
    Laden l;
    fuelle(l, b);
    const QString pfad = schreibe(l.pdf(l.daten()), dir);
    return {bild(pfad, 1), woerter(pfad, 1)};
}

// The inked share of the tick box of a label: the box stands on the baseline left of it, two blanks away.
qreal kastenTinte(const QImage &img, const Wort &beschriftung)
{
    // The baseline lies 2.7 points above the lower edge of the word's box. The square measured
    // runs from 14 to 5 points left of the word and from 11 to 2 points above the baseline.
    // Callers take a share above 0.5, more than 162 of its 324 pixels, as ticked.
    const qreal baseline = beschriftung.box.bottom() - 2.7;
    return dunkel(img, QRectF(beschriftung.box.left() - 14, baseline - 11, 9, 9));
}

}  // namespace

// Qt Test runs initTestCase() first and then the private slots; a slot ending in _data supplies
// the rows for the slot of the same name without that ending.
class TestPdfService : public QObject
{
    Q_OBJECT

private:
    // The two-employer document of fuelle() for the year 2024, built once.
    std::unique_ptr<Laden> m_laden;
    // Holds the file behind m_pfad and is deleted with the test object, so the path is valid in
    // all the tests.
    QTemporaryDir m_dir;
    QByteArray m_pdf;
    QString m_pfad;
    // Index 0 is page 1; add 1 before passing an index to woerter(), zeilen() or bild().
    QList<QStringList> m_seiten;

    // Takes a copy, so the caller's data keeps its open period.
    static PdfQuellfurtDaten jahr2024(PdfQuellfurtDaten d)
    {
        d.exportAb = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        // The end is inclusive down to the last millisecond of the year. A service that runs past
        // midnight therefore ends outside it, which the year mode test uses.
        d.exportBis = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999));
        return d;
    }

    // The page on which the form of an employer starts.
    int formularSeite(const QString &gemeinde) const
    {
        // Compares whole lines, and just for the two start texts of the standard data: 01.01.2016
        // for St. Jürgen and the rule of eight underscores for Hainau. The result counts from 0,
        // and -1 means not found; another start date in fuelle() needs a change here too.
        for (int i = 0; i < m_seiten.size(); ++i) {
            if (m_seiten.at(i).contains(QStringLiteral("Ich bin bei der Kirchengemeinde ") + gemeinde +
                                        QStringLiteral(" seit 01.01.2016")) ||
                m_seiten.at(i).contains(QStringLiteral("Ich bin bei der Kirchengemeinde ") + gemeinde +
                                        QStringLiteral(" seit ________")))
                return i;
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        // Has to come before the first QDateTime is made: the times are local, and the zone of the
        // machine would otherwise decide which moments they are.
        qputenv("TZ", "Europe/Berlin");
        m_laden = std::make_unique<Laden>();
        fuelle(*m_laden);
        // The data gets its period before the PDF is built, so the service of 2023 is missing from
        // the shared document.
        m_pdf = m_laden->pdf(jahr2024(m_laden->daten()));
        m_pfad = schreibe(m_pdf, m_dir);
        m_seiten = seiten(m_pdf, m_dir);
        // If this fails, Qt Test runs none of the test functions, so they can rely on pages being
        // there.
        QVERIFY(!m_seiten.isEmpty());
    }

    // --- what the forms say --------------------------------------------------------------------

    void expectedLines_data()
    {
        QTest::addColumn<QString>("gemeinde");
        QTest::addColumn<QString>("zeile");
        const QString j = QStringLiteral("St. Jürgen");
        const QString h = QStringLiteral("Hainau");
        // The row name joins employer and line, so a failure names the form and the text it lacks.
        const auto row = [](const QString &g, const QString &z) { QTest::newRow(qPrintable(g + ": " + z)) << g << z; };
        // These lines depend on the musician and the period, not on the employer, and so must
        // stand on both forms.
        for (const QString &g : {j, h}) {
            row(g, QStringLiteral("Absender (KirchenmusikerIn)"));
            row(g, QStringLiteral("Weber, Anna"));
            row(g, QStringLiteral("Kirchgasse 3"));
            row(g, QStringLiteral("12345 Quellfurt"));
            row(g, QStringLiteral("ununterbrochen tätig seit 01.09.2015"));
            row(g, QStringLiteral("Abgelegt am: 15.06.2010"));
            row(g, QStringLiteral("Kirchenmusikalische Dienste in der Zeit vom 1.1.2024 bis 31.12.2024"));
            row(g, QStringLiteral("(Zutreffendes bitte ankreuzen)"));
            row(g, QStringLiteral("Ort, Datum Unterschrift"));
        }
        // The start date comes from the number 20160101.
        row(j, QStringLiteral("Ich bin bei der Kirchengemeinde St. Jürgen seit 01.01.2016"));
        // Group A on the middle line of its three; the service of 2023 is outside the period.
        row(j, QStringLiteral("* 3 Hauptgottesdienst mit anschließendem Abendmahl"));
        row(j, QStringLiteral("* __________ Hauptgottesdienst ohne Abendmahl"));
        row(j, QStringLiteral("* 1 Predigt-, Tageszeiten-, Gebets-, Kinder- und"));
        // The funeral is the one service booked in group D.
        row(j, QStringLiteral("* 1 Taufe, Trauung, Beerdigung"));
        // The factor picks the row: the three rehearsals with 3.0 count here and the one with 2.5
        // in the next row. Rows without a service show a rule of ten underscores.
        row(j, QStringLiteral("* 3 Chorprobe mit einer Dauer von mind. 90 Min."));
        row(j, QStringLiteral("* 1 Chorprobe mit einer Dauer von mind. 60 Min."));
        row(j, QStringLiteral("* __________ Chorprobe mit einer Dauer von weniger als 60 Min."));
        row(j, QStringLiteral("* __________ Intrumentalprobe mit einer Dauer von mind. 90 Min."));
        row(j, QStringLiteral("* 1 Intrumentalprobe mit einer Dauer von weniger als 60 Min."));
        // The stored "12.5" is printed with a decimal comma.
        row(j, QStringLiteral("12,5 km Einfache Entfernung"));
        // Typed on several lines, with a tab.
        row(j, QStringLiteral("Vertretung nach Absprache"));
        row(j, QStringLiteral("Proben donnerstags"));
        // The extra time is the factor less the lowest one of the group, 3.5 - 2.0. Dates in this
        // table have no leading zeros, unlike the start date above.
        row(j, QStringLiteral("5.3.2024 Beerdigung mehr als 60 Min. 1,5"));
        row(h, QStringLiteral("Ich bin bei der Kirchengemeinde Hainau seit ________"));
        row(h, QStringLiteral("* __________ Hauptgottesdienst mit anschließendem Abendmahl"));
        row(h, QStringLiteral("* 1 Hauptgottesdienst ohne Abendmahl"));
        row(h, QStringLiteral("8 km Einfache Entfernung"));
        // A rule of 80 underscores stands where the form leaves a line to write on.
        row(h, QString(80, QLatin1Char('_')));
    }

    void expectedLines()
    {
        QFETCH(QString, gemeinde);
        QFETCH(QString, zeile);
        // Counts from 0, like m_seiten.
        const int start = formularSeite(gemeinde);
        QVERIFY(start >= 0);
        // The form runs up to the page on which the next form starts.
        int ende = m_seiten.size();
        for (int i = start + 1; i < m_seiten.size(); ++i) {
            if (m_seiten.at(i).value(0) == QLatin1String("Absender (KirchenmusikerIn)")) {
                ende = i;
                break;
            }
        }
        QStringList zeilen;
        for (int i = start; i < ende; ++i)
            zeilen += m_seiten.at(i);
        // The comparison is with whole lines, so a wrong count before a label fails even though
        // the label is there. On failure the text of the whole form is printed.
        QVERIFY2(zeilen.contains(zeile), qPrintable(zeilen.join(QLatin1Char('\n'))));
    }

    void eachEmployerStartsANewPage()
    {
        int formulare = 0;
        for (const QStringList &seite : std::as_const(m_seiten)) {
            if (seite.contains(QStringLiteral("Absender (KirchenmusikerIn)"))) {
                ++formulare;
                // The sender's heading must be the first line of its page, so a form that began
                // below the end of another would fail here.
                QCOMPARE(seite.first(), QStringLiteral("Absender (KirchenmusikerIn)"));
            }
        }
        QCOMPARE(formulare, 2);
        QVERIFY(formularSeite(QStringLiteral("St. Jürgen")) < formularSeite(QStringLiteral("Hainau")));
    }

    void countsAndLeftOutServices()
    {
        // Takes the forms before they are laid out, so the numbers are checked without poppler.
        const QList<QuellfurtFormular> f =
            PdfService::formulare(jahr2024(m_laden->daten()), m_laden->diensteDao, m_laden->entgeltDao);
        QCOMPARE(f.size(), 2);
        // The entries follow the groups A to D. B has no service at St. Jürgen and holds the rule
        // that is printed in place of a number.
        QCOMPARE(f.at(0).gruppen, (QStringList{QStringLiteral("3"), QStringLiteral("__________"), QStringLiteral("1"),
                                               QStringLiteral("1")}));
        // The choir rehearsal of 2.75 counts in no row, and is reported instead of dropped silently.
        QCOMPARE(f.at(0).chorproben,
                 (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("__________")}));
        QCOMPARE(f.at(0).nichtErfasst, 1);
        QCOMPARE(f.at(1).nichtErfasst, 0);
        // Adds up the forms: 1 + 0.
        QCOMPARE(PdfService::nichtErfasst(f), 1);
        // Of the services in 2024, just the funeral is longer than the minimum of group D.
        QCOMPARE(f.at(0).mehrdauer.size(), 1);
        QCOMPARE(f.at(1).mehrdauer.size(), 0);
    }

    void nameOnForm_data()
    {
        // QVariant columns can hold a null as well as an empty string. Both must lead to the
        // display name, since "Weber, Anna" needs both parts.
        QTest::addColumn<QVariant>("vorname");
        QTest::addColumn<QVariant>("nachname");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("both") << QVariant(QStringLiteral("Anna")) << QVariant(QStringLiteral("Weber"))
                              << QStringLiteral("Weber, Anna");
        QTest::newRow("first name empty")
            << QVariant(QString()) << QVariant(QStringLiteral("Weber")) << QStringLiteral("Kantorin Weber");
        QTest::newRow("last name missing")
            << QVariant(QStringLiteral("Anna")) << QVariant() << QStringLiteral("Kantorin Weber");
    }

    void nameOnForm()
    {
        QFETCH(QVariant, vorname);
        QFETCH(QVariant, nachname);
        QFETCH(QString, erwartet);
        // Stands in for a database row: the keys are the names that nameAufFormular() looks up.
        RowMap zeile;
        zeile.insert(QStringLiteral("NutzerName"), QStringLiteral("Kantorin Weber"));
        zeile.insert(QStringLiteral("vorname"), vorname);
        zeile.insert(QStringLiteral("nachname"), nachname);
        QCOMPARE(PdfService::nameAufFormular(zeile), erwartet);
    }

    void kmText_data()
    {
        // An empty filter column means there are no settings at all, while 0 means settings with
        // the filter switched off.
        QTest::addColumn<QVariant>("km");
        QTest::addColumn<OptQint>("filter");
        QTest::addColumn<OptDouble>("ab");
        QTest::addColumn<OptDouble>("bis");
        QTest::addColumn<QString>("erwartet");
        const OptQint an(1);
        // The blank before the number is part of the result; the rule of five underscores has
        // none.
        QTest::newRow("no settings") << QVariant(QStringLiteral("12.5")) << OptQint() << OptDouble() << OptDouble()
                                     << QStringLiteral(" 12,5");
        // With the filter off the bounds have no effect, so 3 is shown although it lies below 10.
        QTest::newRow("filter off") << QVariant(QStringLiteral("3")) << OptQint(0) << OptDouble(10) << OptDouble(100)
                                    << QStringLiteral(" 3");
        QTest::newRow("10-100, 12.5") << QVariant(QStringLiteral("12.5")) << an << OptDouble(10) << OptDouble(100)
                                      << QStringLiteral(" 12,5");
        // With the filter on, a distance outside the bounds leaves the rule: 8 is below 10.
        QTest::newRow("10-100, 8") << QVariant(QStringLiteral("8")) << an << OptDouble(10) << OptDouble(100)
                                   << QStringLiteral("_____");
        // The employer form stores a decimal comma; the distance still counts.
        QTest::newRow("10-100, 12,5") << QVariant(QStringLiteral("12,5")) << an << OptDouble(10) << OptDouble(100)
                                      << QStringLiteral(" 12,5");
        // The upper bound itself still counts as inside.
        QTest::newRow("10-100, bounds inclusive")
            << QVariant(QStringLiteral("100")) << an << OptDouble(10) << OptDouble(100) << QStringLiteral(" 100");
        // An active filter with one bound missing shows no distance, rather than treating that
        // side as open.
        QTest::newRow("kmBis unset") << QVariant(QStringLiteral("12.5")) << an << OptDouble(10) << OptDouble()
                                     << QStringLiteral("_____");
        // The bounds are not swapped: no number is both at least 100 and at most 10.
        QTest::newRow("bounds reversed") << QVariant(QStringLiteral("12.5")) << an << OptDouble(100) << OptDouble(10)
                                         << QStringLiteral("_____");
        // A null and an empty text give the same rule, even without settings.
        QTest::newRow("no distance") << QVariant() << OptQint() << OptDouble() << OptDouble()
                                     << QStringLiteral("_____");
        QTest::newRow("empty distance") << QVariant(QString()) << OptQint() << OptDouble() << OptDouble()
                                        << QStringLiteral("_____");
    }

    void kmText()
    {
        QFETCH(QVariant, km);
        QFETCH(OptQint, filter);
        QFETCH(OptDouble, ab);
        QFETCH(OptDouble, bis);
        QFETCH(QString, erwartet);
        // Stays empty when the filter column is empty, so kmText() sees a musician without
        // settings.
        std::optional<Einstellungen> e;
        if (filter) {
            e = Einstellungen();
            e->kmFilterAktiv = filter;
            e->kmAb = ab;
            e->kmBis = bis;
        }
        QCOMPARE(PdfService::kmText(km, e), erwartet);
    }

    void mehrdauerText_data()
    {
        QTest::addColumn<double>("faktor");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("3.5 - 2.0") << 3.5 << 2.0 << QStringLiteral("1,5");
        // In binary floating point 2.2 - 1.5 is slightly more than 0.7, so the text has to be
        // rounded to come out as "0,7".
        QTest::newRow("2.2 - 1.5") << 2.2 << 1.5 << QStringLiteral("0,7");
        // At least one decimal is printed, and 2.25 - 1.5 below shows that a second one appears
        // when needed.
        QTest::newRow("3.0 - 2.0") << 3.0 << 2.0 << QStringLiteral("1,0");
        QTest::newRow("2.25 - 1.5") << 2.25 << 1.5 << QStringLiteral("0,75");
        // With a minimum of 0 the whole factor counts as extra time.
        QTest::newRow("no minimum") << 1.75 << 0.0 << QStringLiteral("1,75");
    }

    void mehrdauerText()
    {
        QFETCH(double, faktor);
        QFETCH(double, minimum);
        QFETCH(QString, erwartet);
        QCOMPARE(PdfService::mehrdauerText(faktor, minimum), erwartet);
    }

    void periodTexts()
    {
        PdfQuellfurtDaten d = m_laden->daten();
        // Selects the first employer alone, so value(0) is the form of St. Jürgen.
        d.ausgewaehlteGemeinden = {true, false};
        QuellfurtFormular offen = PdfService::formulare(d, m_laden->diensteDao, m_laden->entgeltDao).value(0);
        // A missing bound becomes twelve blanks. In the document, seiten() shrinks them to one,
        // which is why the line below reads "vom bis".
        QCOMPARE(offen.von, QString(12, QLatin1Char(' ')));
        QCOMPARE(offen.bis, QString(12, QLatin1Char(' ')));
        // Without bounds every service counts, the one of 2023 as well.
        QCOMPARE(offen.gruppen.value(0), QStringLiteral("4"));

        // With a start but no end, the service of 2023 falls out again and 3 of the 4 in group A
        // remain.
        d.exportAb = QDateTime(QDate(2024, 1, 5), QTime(8, 0));
        QuellfurtFormular abJanuar = PdfService::formulare(d, m_laden->diensteDao, m_laden->entgeltDao).value(0);
        QCOMPARE(abJanuar.von, QStringLiteral("5.1.2024"));
        QCOMPARE(abJanuar.gruppen.value(0), QStringLiteral("3"));

        QTemporaryDir dir;
        // Calls daten() again, so the document has neither the bound nor the selection set on d
        // above.
        const QList<QStringList> s = seiten(m_laden->pdf(m_laden->daten()), dir);
        QVERIFY(s.value(0).contains(QStringLiteral("Kirchenmusikalische Dienste in der Zeit vom bis")));
    }

    void yearModeCountsAServiceInTheYearItStarts_data()
    {
        // Sets whether a service belongs to the period by its start alone or must also have ended
        // within it.
        QTest::addColumn<bool>("bisAufBeginn");
        QTest::addColumn<QString>("anzahl");
        QTest::newRow("mode Jahr") << true << QStringLiteral("1");
        QTest::newRow("free period") << false << QStringLiteral("__________");
    }

    void yearModeCountsAServiceInTheYearItStarts()
    {
        QFETCH(bool, bisAufBeginn);
        QFETCH(QString, anzahl);
        Laden l;
        l.musiker = benutzer(l.benutzerDao, weber());
        const qint64 g = gemeinde(l.gemeindeDao, QStringLiteral("St. Jürgen"));
        const qint64 b = entgelt(l.entgeltDao, QStringLiteral("B"), QStringLiteral("Jahresschlussandacht"), 2.5);
        // New Year's Eve, 23:30 to 00:30.
        dienst(l.diensteDao, l.musiker, g, b, QDateTime(QDate(2024, 12, 31), QTime(23, 30)), 60);
        // The period ends on 31 December at 23:59:59.999, half an hour before the service does.
        PdfQuellfurtDaten d = jahr2024(l.daten());
        d.bisAufBeginn = bisAufBeginn;
        const QList<QuellfurtFormular> f = PdfService::formulare(d, l.diensteDao, l.entgeltDao);
        // Index 1 is group B. By its start the service counts as "1"; by its end at 00:30 it is
        // outside and the rule remains.
        QCOMPARE(f.value(0).gruppen.value(1), anzahl);
    }

    void noPayEntryOfGroupDMeansNoExtraTime()
    {
        Laden l;
        l.musiker = benutzer(l.benutzerDao, weber());
        const qint64 g = gemeinde(l.gemeindeDao, QStringLiteral("St. Jürgen"));
        // The one pay entry is of group A, so there is no minimum for group D to subtract.
        const qint64 a = entgelt(l.entgeltDao, QStringLiteral("A"), QStringLiteral("Hauptgottesdienst"), 3.0);
        dienst(l.diensteDao, l.musiker, g, a, am(1, 7));
        const QList<QuellfurtFormular> f = PdfService::formulare(l.daten(), l.diensteDao, l.entgeltDao);
        QVERIFY(f.value(0).mehrdauer.isEmpty());
        QTemporaryDir dir;
        // The section is still printed, with a rule to write on in place of entries.
        QVERIFY(alleZeilen(seiten(l.pdf(l.daten()), dir)).contains(QString(80, QLatin1Char('_'))));
    }

    // --- how the document is made ------------------------------------------------------------

    void documentInformationAndFonts()
    {
        // Reads the document information back through pdfinfo. The line breaks in the patterns for
        // title and author make sure that nothing follows the expected text.
        const QString info = QString::fromUtf8(poppler(QStringLiteral("pdfinfo"), {m_pfad}));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Kirchenmusikalische Dienste\\n"))),
                 qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Kantorin Weber\\n"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Vestra-Dienst"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Producer:\\s+Vestra-Dienst"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595.276 x 841.89 pts \\(A4\\)"))));
        // The same author in the XMP metadata.
        QVERIFY(m_pdf.contains("<rdf:li>Kantorin Weber</rdf:li>"));

        // The output has two heading lines and then one line for each font, hence mid(2) further
        // down.
        const QStringList fonts =
            QString::fromUtf8(poppler(QStringLiteral("pdffonts"), {m_pfad})).split(QLatin1Char('\n'));
        for (const QString &face : {QStringLiteral("SourceSansPro-Regular"), QStringLiteral("SourceSansPro-Bold")}) {
            const QStringList line = fonts.filter(face);
            // One line per face means that a face is embedded once rather than again for other
            // sizes or pages.
            QCOMPARE(line.size(), 1);
            // Columns: name, type (two words), encoding, emb.
            QCOMPARE(line.first().simplified().split(QLatin1Char(' ')).value(4), QStringLiteral("yes"));
        }
        // Extends the check to fonts beyond the two named ones, such as a fallback for a missing
        // character: an unembedded one could look different on another machine.
        for (const QString &line : fonts.mid(2)) {
            if (!line.trimmed().isEmpty())
                QCOMPARE(line.simplified().split(QLatin1Char(' ')).value(4), QStringLiteral("yes"));
        }
    }

    void marginsAndWordsThatLigaturesWouldBreak()
    {
        const QList<Wort> w = woerter(m_pfad, 1);
        QVERIFY(!w.isEmpty());
        QCOMPARE(w.first().text, QStringLiteral("Absender"));
        // Compares in tenths of a point: the left margin is 63 points, so the word must start
        // within about 0.05 of it.
        QCOMPARE(qRound(w.first().box.left() * 10), 630);
        QVERIFY(w.first().box.top() >= 29.5);
        // With a ligature for "ff", the word could read back as something else and would not be
        // found. "Unterschrift" at the end of the test covers another such pair of letters.
        bool zutreffendes = false;
        for (const Wort &wort : w) {
            zutreffendes = zutreffendes || wort.text == QLatin1String("(Zutreffendes");
            // The margins are 63 points at the sides and 30 above and below; a tenth of a point is
            // allowed for rounding.
            QVERIFY2(wort.box.left() >= 62.9 && wort.box.right() <= 595.2756 - 62.9, qPrintable(wort.text));
            QVERIFY2(wort.box.top() >= 29.9 && wort.box.bottom() <= 841.8898 - 29.9, qPrintable(wort.text));
        }
        QVERIFY(zutreffendes);
        QVERIFY(alleZeilen(m_seiten).contains(QStringLiteral("Ort, Datum Unterschrift")));
    }

    void examBoxIsTicked_data()
    {
        QTest::addColumn<QString>("pruefung");
        QTest::addColumn<QString>("angekreuzt");
        QTest::newRow("C exam") << QStringLiteral("C-Prüfung") << QStringLiteral("C-Prüfung");
        // A text that is none of the labels must not leave the row empty: it ticks "ohne".
        QTest::newRow("another exam text") << QStringLiteral("Kirchenmusikalisches Diplom") << QStringLiteral("ohne");
    }

    void examBoxIsTicked()
    {
        QFETCH(QString, pruefung);
        QFETCH(QString, angekreuzt);
        Benutzer b = weber();
        b.pruefung = pruefung;
        QTemporaryDir dir;
        const auto [img, w1] = ersteSeite(b, dir);
        QVERIFY(!img.isNull());
        // Gives the height of the row of boxes. "ohne" also stands in "Hauptgottesdienst ohne
        // Abendmahl", which has no tick box, and comparing the top edges leaves that word out.
        const auto d =
            std::find_if(w1.cbegin(), w1.cend(), [](const Wort &w) { return w.text == QStringLiteral("D-Prüfung"); });
        QVERIFY(d != w1.cend());
        int ticked = 0;
        for (const Wort &w : w1) {
            static const QStringList kBoxen{QStringLiteral("ohne"), QStringLiteral("D-Prüfung"),
                                            QStringLiteral("C-Prüfung"), QStringLiteral("B-Prüfung"),
                                            QStringLiteral("A-Prüfung")};
            // The five boxes stand in one row.
            if (!kBoxen.contains(w.text) || !qFuzzyCompare(w.box.top(), d->box.top()))
                continue;
            const qreal anteil = kastenTinte(img, w);
            const bool istAngekreuzt = anteil > 0.5;
            // Checks the empty boxes too: a box must be inked exactly when its label is the
            // expected one.
            QVERIFY2(istAngekreuzt == (w.text == angekreuzt), qPrintable(w.text + QString::number(anteil)));
            ticked += istAngekreuzt ? 1 : 0;
        }
        // Fails as well when the expected label was not found in the row, which the loop alone
        // would pass over.
        QCOMPARE(ticked, 1);
    }

    // "als [ ] OrganistIn im Nebenamt [ ] ChorleiterIn im Nebenamt": each box follows its own flag.
    void roleBoxesAreTicked_data()
    {
        QTest::addColumn<int>("organist");
        QTest::addColumn<int>("chorleiter");
        QTest::newRow("organist only") << 1 << 0;
        QTest::newRow("choir leader only") << 0 << 1;
        QTest::newRow("both") << 1 << 1;
        QTest::newRow("neither") << 0 << 0;
    }

    void roleBoxesAreTicked()
    {
        QFETCH(int, organist);
        QFETCH(int, chorleiter);
        Benutzer b = weber();
        b.organist = organist;
        b.chorleiter = chorleiter;
        QTemporaryDir dir;
        const auto [img, w1] = ersteSeite(b, dir);
        QVERIFY(!img.isNull());
        // The same words stand again in "als OrganistIn bzw. ChorleiterIn tätig.": the boxes belong
        // to those followed by "im Nebenamt".
        QMap<QString, bool> angekreuzt;
        // Stops one word early because the next word is read too; with the signed index an empty
        // list simply skips the loop.
        for (qsizetype i = 0; i + 1 < w1.size(); ++i) {
            const Wort &w = w1.at(i);
            if ((w.text != QLatin1String("OrganistIn") && w.text != QLatin1String("ChorleiterIn")) ||
                w1.at(i + 1).text != QLatin1String("im"))
                continue;
            angekreuzt.insert(w.text, kastenTinte(img, w) > 0.5);
        }
        // QMap returns its keys sorted, hence ChorleiterIn first. The comparison also proves that
        // both boxes were found, as value() would give false for a missing one.
        QCOMPARE(angekreuzt.keys(), (QStringList{QStringLiteral("ChorleiterIn"), QStringLiteral("OrganistIn")}));
        QCOMPARE(angekreuzt.value(QStringLiteral("OrganistIn")), organist == 1);
        QCOMPARE(angekreuzt.value(QStringLiteral("ChorleiterIn")), chorleiter == 1);
    }

    void sectionsFiveToEightAreSpacedAsOnThePrintedForm()
    {
        // The lines to write on of sections 5 and 6 follow their headings directly; 7 and 8 leave a
        // gap below the heading. Each of the headings 6 to 8 has one gap above it.
        const QStringList ueberschriften{QStringLiteral("5. Fortbildung"), QStringLiteral("6. Krankheit"),
                                         QStringLiteral("7. Besondere Vereinbarungen mit der Kirchengemeinde"),
                                         QStringLiteral("8. Mehrdauer Kasualien")};
        // Gaps above and below the headings, in the order of ueberschriften: index 0 is section 5
        // and index 3 is section 8.
        QList<qreal> darueber;
        QList<qreal> darunter;
        // Looks for one page that holds all four headings with a line before and after each; gaps
        // between lines on different pages would mean nothing.
        for (int seite = 1; seite <= m_seiten.size() && darueber.isEmpty(); ++seite) {
            const QList<Wort> z = zeilen(m_pfad, seite);
            for (const QString &ueberschrift : ueberschriften) {
                const auto it = std::find_if(z.cbegin(), z.cend(),
                                             [&ueberschrift](const Wort &w) { return w.text == ueberschrift; });
                if (it == z.cend() || it == z.cbegin() || it + 1 == z.cend())
                    break;
                // From the lower edge of the line before to the upper edge of the heading. This
                // takes neighbours in the list to be neighbours on the page.
                darueber.append(it->box.top() - (it - 1)->box.bottom());
                darunter.append((it + 1)->box.top() - it->box.bottom());
            }
            if (darueber.size() < ueberschriften.size())
                darueber.clear();
        }
        QCOMPARE(darueber.size(), ueberschriften.size());
        // Above 5 stands the kilometre row, whose lines are measured with the figure's face as well.
        QVERIFY2(qAbs(darueber.at(1) - darueber.at(2)) < 0.1 && qAbs(darueber.at(2) - darueber.at(3)) < 0.1,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(darueber.at(1)).arg(darueber.at(2)).arg(darueber.at(3))));
        QVERIFY2(qAbs(darunter.at(0) - darunter.at(1)) < 0.1, qPrintable(QString::number(darunter.at(1))));
        // The gap below heading 7 is 12 points larger than the one below heading 5.
        QVERIFY2(qAbs(darunter.at(2) - darunter.at(0) - 12) < 0.1, qPrintable(QString::number(darunter.at(2))));
    }

    void aFormWithoutExtraTimeOrAgreementTakesTwoPages()
    {
        // Hainau: no extra time, no agreement. The signature block follows section 8 on the second page.
        const int start = formularSeite(QStringLiteral("Hainau"));
        QVERIFY(start >= 0);
        // Hainau is the last form, so the pages from its start to the end of the document are its
        // own.
        QCOMPARE(m_seiten.size() - start, 2);
        QVERIFY(m_seiten.last().contains(QString(80, QLatin1Char('_'))));
        QCOMPARE(m_seiten.last().last(), QStringLiteral("Ort, Datum Unterschrift"));
    }

    void examBoxKeepsTwoPointsInsideItsRule()
    {
        const QImage img = bild(m_pfad, 1);
        QVERIFY(!img.isNull());
        const QList<Wort> w = woerter(m_pfad, 1);
        // Finds the first "ohne" on the page, the label of the first tick box.
        const auto ohne =
            std::find_if(w.cbegin(), w.cend(), [](const Wort &wort) { return wort.text == QLatin1String("ohne"); });
        QVERIFY(ohne != w.cend());
        // Along the middle of the first tick box, from the margin: the rule of the box, then the
        // tick box's left side.
        const int y = qRound((ohne->box.bottom() - 2.7 - 6.5) * 2);
        QList<int> kanten;
        bool dunkelVorher = false;
        // Starts at 60 points, just left of the margin at 63, so the scan begins on white paper.
        for (int x = 120; x < qRound(ohne->box.left() * 2); ++x) {
            const bool istDunkel = qGray(img.pixel(x, y)) < 192;
            // Collects the positions where paper turns to ink or back, so even entries start
            // something dark and odd ones end it.
            if (istDunkel != dunkelVorher)
                kanten.append(x);
            dunkelVorher = istDunkel;
        }
        // Start and end of the rule, start of the tick box.
        QVERIFY2(kanten.size() >= 3, qPrintable(QString::number(kanten.size())));
        QCOMPARE(qRound(kanten.at(0) / 2.0), 63);
        // The white gap between rule and tick box is 2 points, or 4 pixels; 3 to 5 pixels pass.
        QVERIFY2(qAbs((kanten.at(2) - kanten.at(1)) / 2.0 - 2) <= 0.5,
                 qPrintable(QString::number(kanten.at(2) - kanten.at(1))));
    }

    void extraTimeHeaderIsInTheRegularFace()
    {
        // "Datum" stands in the header at 10 points and below the signature lines at 8 points; in the
        // same face its width grows with the size.
        QList<qreal> breiten;
        // Goes through all pages, since the table header and the signatures may stand on different
        // ones.
        for (int seite = 1; seite <= m_seiten.size(); ++seite) {
            for (const Wort &w : woerter(m_pfad, seite)) {
                if (w.text == QLatin1String("Datum"))
                    breiten.append(w.box.width());
            }
        }
        std::sort(breiten.begin(), breiten.end());
        QVERIFY(breiten.size() >= 2);
        // After sorting, the first width is from the 8 point size and the last from the 10 point
        // size. In one face the larger is 10/8 of the smaller; a bold header would be wider.
        QVERIFY2(qAbs(breiten.last() - breiten.first() * 10 / 8) < 0.1,
                 qPrintable(QStringLiteral("%1 %2").arg(breiten.first()).arg(breiten.last())));
    }

    void emptyStreetLeavesARuleToWriteOn()
    {
        Laden l;
        Benutzer b = weber();
        // Clears the optional, so the street is unset rather than an empty text.
        b.strasse.reset();
        fuelle(l, b);
        QTemporaryDir dir;
        const QString pfad = schreibe(l.pdf(l.daten()), dir);
        const QImage img = bild(pfad, 1);
        QRectF strasse;
        QRectF name;
        for (const Wort &w : woerter(pfad, 1)) {
            if (w.text == QStringLiteral("Straße"))
                strasse = w.box;
            if (w.text == QLatin1String("Vorname"))
                name = w.box;
        }
        // A null rectangle means that the caption was not found, and the scan below would have no
        // limits.
        QVERIFY(!strasse.isNull() && !name.isNull());
        // Some pixel row between the name's caption and "Straße" is dark from 63 to 314 points.
        bool regel = false;
        // Walks down one pixel row at a time; y / 2.0 turns the row back into points. The strip
        // from 64 to 313 points stays a point inside the rule at both ends, so rounding there
        // doesn't matter.
        for (int y = qRound(name.bottom() * 2); y < qRound(strasse.top() * 2) && !regel; ++y)
            regel = dunkel(img, QRectF(64, y / 2.0, 249, 0)) > 0.95;
        QVERIFY(regel);
        // Makes sure that the rule stands in place of the street and not next to it.
        QVERIFY(!seiten(l.pdf(l.daten()), dir).value(0).contains(QStringLiteral("Kirchgasse 3")));
    }

    void thousandRowsOfExtraTimeFlowOverPages()
    {
        Laden l;
        l.musiker = benutzer(l.benutzerDao, weber());
        const qint64 g = gemeinde(l.gemeindeDao, QStringLiteral("St. Jürgen"));
        // Has no services but sets the minimum: 2.25 - 1.5 gives the 0,75 in the rows.
        entgelt(l.entgeltDao, QStringLiteral("D"), QStringLiteral("Taufe bis 30 Min."), 1.5);
        const qint64 lang = entgelt(l.entgeltDao, QStringLiteral("D"), QStringLiteral("Beerdigung lang"), 2.25);
        const QDateTime start(QDate(2020, 1, 1), QTime(10, 0));
        // One transaction around the thousand inserts spares a commit for each of them.
        l.t.exec(QStringLiteral("BEGIN"));
        // One service a day from 1.1.2020 to 26.9.2022, so a date stands for exactly one row.
        for (int i = 0; i < 1000; ++i)
            dienst(l.diensteDao, l.musiker, g, lang, start.addDays(i));
        l.t.exec(QStringLiteral("COMMIT"));
        QTemporaryDir dir;
        const QList<QStringList> s = seiten(l.pdf(l.daten()), dir);
        QVERIFY(s.size() > 10);
        // Collects the dates of the rows found; with a different date for each service, 1000
        // entries prove that no row was lost at a page break.
        QSet<QString> daten;
        for (const QStringList &seite : s) {
            for (const QString &zeile : seite) {
                if (zeile.endsWith(QStringLiteral(" Beerdigung lang 0,75")))
                    daten.insert(zeile.section(QLatin1Char(' '), 0, 0));
            }
            // The header repeats on every page the table continues on; no heading ends a page.
            QVERIFY(!seite.last().startsWith(QStringLiteral("8. Mehrdauer")));
        }
        QCOMPARE(daten.size(), 1000);
        QVERIFY(daten.contains(start.toString(QStringLiteral("d.M.yyyy"))));
        QVERIFY(daten.contains(start.addDays(999).toString(QStringLiteral("d.M.yyyy"))));
        // The last page, too: the signatures do not stand alone, the last entry comes with them.
        for (int i = 2; i < s.size(); ++i)
            QCOMPARE(s.at(i).first(), QStringLiteral("Datum Kasualien Mehrdauer"));
        QCOMPARE(s.last().last(), QStringLiteral("Ort, Datum Unterschrift"));
    }

    void signaturesMoveOnWithAnEmptyExtraTimeList()
    {
        // A long agreement leaves no room for the signatures on the second page; section 8 without
        // entries moves on with them rather than leaving them alone on the third.
        Laden l;
        l.musiker = benutzer(l.benutzerDao, weber());
        // Six lines are enough to use up the room that the signatures need on the second page.
        QStringList vereinbarung;
        for (int i = 1; i <= 6; ++i)
            vereinbarung.append(QStringLiteral("Vereinbarung %1").arg(i));
        const qint64 g = gemeinde(l.gemeindeDao, QStringLiteral("St. Jürgen"), QStringLiteral("12.5"), std::nullopt,
                                  vereinbarung.join(QLatin1Char('\n')));
        const qint64 a = entgelt(l.entgeltDao, QStringLiteral("A"), QStringLiteral("Hauptgottesdienst"), 3.0);
        dienst(l.diensteDao, l.musiker, g, a, am(1, 7));
        QTemporaryDir dir;
        const QList<QStringList> s = seiten(l.pdf(l.daten()), dir);
        QCOMPARE(s.size(), 3);
        // The agreement still ends on the second page, so the third begins with section 8 and not
        // with the rest of section 7.
        QVERIFY(s.at(1).contains(QStringLiteral("Vereinbarung 6")));
        QCOMPARE(s.last().first(), QStringLiteral("8. Mehrdauer Kasualien"));
        QVERIFY(s.last().contains(QString(80, QLatin1Char('_'))));
        QCOMPARE(s.last().last(), QStringLiteral("Ort, Datum Unterschrift"));
    }

    void aHeadingMovesOnWithWhatFollows()
    {
        // A page of 100 points with 10 above and below: 60 points of gap leave room for the heading
        // but not for the heading and the line after it.
        QBuffer buffer;
        // The writer stores into the buffer, so the buffer is opened first and declared before
        // writer and painter to outlive them.
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 72 dpi one device unit is one point.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(300, 100), QPageSize::Point));
        // The writer gets no margins of its own, because the flow applies its own; both together
        // would shift the blocks.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter(&writer);
        PdfPageFlow flow(painter, writer, QSizeF(300, 100), QMarginsF(10, 10, 10, 10));
        flow.add(pdfTextLinksbuendig(QStringLiteral("Erste Zeile")));
        // Takes 40 of the 80 points between the margins. With the first line above it, the rest is
        // too short for heading, gap and text together.
        flow.add(std::make_unique<PdfSpacerBlock>(40));
        flow.add(pdfUeberschrift(QStringLiteral("Abschnitt")));
        // The gap stands between heading and text, so the heading must be held together with the
        // text beyond it, not just with the next block.
        flow.add(pdfAbstand());
        flow.add(pdfTextLinksbuendig(QStringLiteral("Text des Abschnitts")));
        // finish() comes before painter.end(), because blocks held back still have to be drawn;
        // end() then completes the PDF, and the buffer can be read.
        flow.finish();
        painter.end();
        QTemporaryDir dir;
        const QList<QStringList> s = seiten(buffer.data(), dir);
        QCOMPARE(s.size(), 2);
        // The first page keeps just its first line: the heading left it although the text is what
        // didn't fit.
        QCOMPARE(s.at(0), QStringList{QStringLiteral("Erste Zeile")});
        QCOMPARE(s.at(1), (QStringList{QStringLiteral("Abschnitt"), QStringLiteral("Text des Abschnitts")}));
    }

    void layoutIsTheSameAtAnyResolution_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("1200 dpi") << 1200;
    }

    void layoutIsTheSameAtAnyResolution()
    {
        // The blocks are laid out in points on whatever device they are given (a printer, too).
        QFETCH(int, dpi);
        // Draws the same blocks for a given resolution, so the two documents can differ in nothing
        // else. Paragraph, heading, table and signature lines each have their own way of placing
        // text.
        const auto dokument = [](int resolution) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(resolution);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            QPainter painter(&writer);
            PdfPageFlow flow(painter, writer, QSizeF(595, 842), QMarginsF(63, 30, 63, 30));
            auto zeile = std::make_unique<PdfParagraph>();
            zeile->addText(QStringLiteral("als  "), PdfFonts::font(10));
            // Chaining addText() to the box keeps the label in the same paragraph, directly after
            // it.
            pdfCheckbox(*zeile, true).addText(QStringLiteral("  OrganistIn im Nebenamt"), PdfFonts::font(10));
            flow.add(std::move(zeile));
            flow.add(pdfUeberschrift(QStringLiteral("  1. Orgelspiel")));
            flow.add(pdfDreiSpaltenTable(QStringLiteral("Taufe, Trauung, Beerdigung"), QStringLiteral("12")));
            flow.add(pdfDatumUnterschrift());
            flow.finish();
            painter.end();
            return buffer.data();
        };
        QTemporaryDir dir;
        // 72 dpi serves as the reference, where device units and points are the same.
        const QList<Wort> erwartet = woerter(schreibe(dokument(72), dir, QStringLiteral("a.pdf")), 1);
        const QList<Wort> gemessen = woerter(schreibe(dokument(dpi), dir, QStringLiteral("b.pdf")), 1);
        // Comes before the loop, which uses one index for both lists. The minimum of words below
        // keeps two empty pages from passing as equal.
        QCOMPARE(gemessen.size(), erwartet.size());
        QVERIFY(erwartet.size() > 8);
        for (qsizetype i = 0; i < erwartet.size(); ++i) {
            QCOMPARE(gemessen.at(i).text, erwartet.at(i).text);
            // Half a point leaves room for positions rounded to device units. A layout that used
            // device units as points would be off by far more, as 300 dpi has over four units to a
            // point.
            QVERIFY2(qAbs(gemessen.at(i).box.left() - erwartet.at(i).box.left()) < 0.5,
                     qPrintable(erwartet.at(i).text));
            QVERIFY2(qAbs(gemessen.at(i).box.top() - erwartet.at(i).box.top()) < 0.5, qPrintable(erwartet.at(i).text));
        }
    }

    void aFailedSaveIsReportedAsFailure()
    {
        TestPlatform platform;
        // Nothing here creates the folder "fehlt", so the file can't be opened for writing.
        platform.fileDialogs.nextSavePath = QDir(platform.documentsPath()).filePath(QStringLiteral("fehlt/x.pdf"));
        const PdfExportErgebnis e =
            PdfService::createContent(m_laden->daten(), m_laden->diensteDao, m_laden->entgeltDao, platform.fileDialogs);
        // A failure is kept apart from a cancelled dialog, and its message must not contain the
        // word for saved.
        QVERIFY(e.fehlgeschlagen);
        QVERIFY(!e.gespeichert);
        QVERIFY(e.nachricht.startsWith(QStringLiteral("Export fehlgeschlagen: ")));
        QVERIFY(!e.nachricht.contains(QStringLiteral("gespeichert")));

        // Without a path the dialog acts as cancelled by the user, which gives its own message.
        platform.fileDialogs.nextSavePath.reset();
        QCOMPARE(
            PdfService::createContent(m_laden->daten(), m_laden->diensteDao, m_laden->entgeltDao, platform.fileDialogs)
                .nachricht,
            QStringLiteral("Abbruch"));
        QCOMPARE(platform.fileDialogs.lastSuggestedName, QStringLiteral("vestra_dienst.pdf"));
    }
};

// Sets up the Qt application that fonts and painting need and runs the slots. The moc output is
// included below because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestPdfService)
#include "tst_pdf_service.moc"
