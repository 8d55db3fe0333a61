/*
 * Creates the PDF list of services and examines the finished file from outside with the poppler
 * tools pdfinfo, pdffonts and pdftotext, which must be found on the path. Each test builds rows
 * with row(), passes the bytes from PdfDiensteListeService::pdf to write(), and has run() start a
 * tool on that file. Plain text output is enough to check wording; words() adds the box of each
 * word, from which columns, margins and page breaks are checked. The tests share the temporary
 * directory and a file counter, and initTestCase sets the time zone before they run.
 */
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "models/row_map.h"
#include "services/pdf/pdf_dienste_liste_service.h"

namespace {

// Reads the given time as local time, so the result depends on the TZ that initTestCase sets.
qint64 localMs(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// Builds one result row as two parallel lists, where the n-th value belongs to the n-th column
// name. The parameters come in a different order from the columns, so a new column has to go to
// the same place in both lists. Pass QVariant() for a missing value.
RowMap row(qint64 id, const QVariant &gruppe, const QVariant &dienstart, const QVariant &gemeinde, const QVariant &von,
           const QVariant &bis)
{
    return RowMap({QStringLiteral("benutzer_id"), QStringLiteral("dienste_id"), QStringLiteral("datum_von"),
                   QStringLiteral("datum_bis"), QStringLiteral("NutzerName"), QStringLiteral("GemeindeName"),
                   QStringLiteral("entgelt_id"), QStringLiteral("Dienstart"), QStringLiteral("gruppe")},
                  {QVariant(qint64(1)), QVariant(id), von, bis, QVariant(QStringLiteral("Anna")), gemeinde,
                   QVariant(qint64(1)), dienstart, gruppe});
}

// A word of the text layer with its box, as poppler reads it.
struct Word
{
    QString text;
    // In points, with y growing downwards from the top of the page: a word further down has the
    // larger yMin.
    double xMin, yMin, xMax, yMax;
};

}  // namespace

class TstPdfDiensteListe : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this slot by its name before the tests, whatever its place in the list.
    void initTestCase();
    void oneService();
    void manyServicesGoOnOverPages();
    void userTextsArePlainAndSearchable();
    void missingValuesAreEmptyCells();
    void aServiceTallerThanAPageLosesNoText_data();
    void aServiceTallerThanAPageLosesNoText();

private:
    QString write(const QByteArray &pdf);
    QString run(const QString &program, const QStringList &arguments);
    // Page 0 means the whole document; real pages count from 1.
    QList<Word> words(const QString &file, int page = 0);

    // The directory and the PDFs in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TstPdfDiensteListe::initTestCase()
{
    // A fixed zone gives the same milliseconds on each machine. It has to be set before the first
    // localMs call.
    qputenv("TZ", "Europe/Berlin");
    QVERIFY(m_dir.isValid());
}

// The counter is raised first, so the files are liste1.pdf, liste2.pdf and so on, and none
// replaces an earlier one. QFile closes when the function returns, so the bytes are on disk before
// a tool opens the path. Failure ends the program through qFatal, because QVERIFY contains a plain
// return and cannot stand in a function that returns a value.
QString TstPdfDiensteListe::write(const QByteArray &pdf)
{
    const QString path = m_dir.filePath(QStringLiteral("liste%1.pdf").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        qFatal("cannot write the PDF");
    return path;
}

QString TstPdfDiensteListe::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is false both when the program could not be started and when it takes longer
    // than 60 seconds. A tool that ran but reported an error is caught by its exit code.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<Word> TstPdfDiensteListe::words(const QString &file, int page)
{
    QStringList arguments{QStringLiteral("-bbox")};
    // -f and -l are the first and last page; the same number for both limits the output to that
    // page.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << file << QStringLiteral("-");
    const QString html = run(QStringLiteral("pdftotext"), arguments);
    // The raw string needs the delimiter "re" because the pattern itself contains )" after each
    // number, which would end a plain raw string. A word can be read up to the next "<", since
    // pdftotext writes that character as &lt; within a word.
    static const QRegularExpression pattern(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> result;
    for (auto it = pattern.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        // The ampersand has to be replaced last. A literal "&lt;" in the PDF arrives as
        // "&amp;lt;"; replacing &amp; first would make "&lt;" of it and the next step would
        // wrongly turn that into "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        result.append(Word{text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                           m.captured(4).toDouble()});
    }
    return result;
}

void TstPdfDiensteListe::oneService()
{
    const QByteArray pdf = PdfDiensteListeService::pdf(
        {row(1, QStringLiteral("A"), QStringLiteral("Christmette"), QStringLiteral("St. Marien"),
             localMs(2024, 12, 24, 9, 30), localMs(2024, 12, 24, 11, 0))},
        QStringLiteral("Anna Kühn"));
    QVERIFY(pdf.startsWith("%PDF-"));
    const QString file = write(pdf);

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Diensteinsätze"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));

    // The four faces come from the program; whatever is used is embedded.
    const QStringList fonts =
        run(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // pdffonts prints two heading lines, which mid(2) drops. Without this check a file with no
    // fonts would pass, as the loop below would have nothing to look at.
    QVERIFY(!fonts.isEmpty());
    for (const QString &line : fonts) {
        QVERIFY2(line.contains(QStringLiteral("SourceSansPro")), qPrintable(line));
        // Matched from the end of the line, because the columns before may contain blanks. The
        // last five are embedded, subset, unicode and the two object numbers, so the fixed "yes"
        // is the one for embedded.
        QVERIFY2(
            line.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))),
            qPrintable(line));
    }

    // simplified() turns line breaks and runs of blanks into single blanks, so the comparison does
    // not depend on how pdftotext lays out the lines.
    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
    QVERIFY2(text.startsWith(QStringLiteral("Diensteinsätze Erstellt für: Anna Kühn")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("Gesamt: 1 Diensteinsätze")), qPrintable(text));

    // 24.12.2024 above 09:30 in "Beginn", above 11:00 in "Ende"; each header fits its column.
    const QList<Word> all = words(file);
    // Finds the nth word with this text, counting from 0. nth goes down on matches alone, because
    // && skips the right side otherwise: with nth = 1 the first match compares 1 and lowers it to
    // 0, and the second is returned.
    auto find = [&all](const QString &text, int nth = 0) -> Word {
        for (const Word &w : all) {
            if (w.text == text && nth-- == 0)
                return w;
        }
        qFatal("word %s not found", qPrintable(text));
    };
    const Word beginnDatum = find(QStringLiteral("24.12.2024"));
    // The date occurs twice since the service begins and ends on the same day; the second one
    // belongs to "Ende".
    const Word endeDatum = find(QStringLiteral("24.12.2024"), 1);
    const Word beginnZeit = find(QStringLiteral("09:30"));
    const Word endeZeit = find(QStringLiteral("11:00"));
    // The time must start where the date ends or lower, and both must start at the same x. One
    // point of tolerance allows for rounding and touching boxes.
    QVERIFY(beginnZeit.yMin >= beginnDatum.yMax - 1);
    QVERIFY(qAbs(beginnZeit.xMin - beginnDatum.xMin) < 1);
    QVERIFY(endeZeit.yMin >= endeDatum.yMax - 1);
    QVERIFY(qAbs(endeZeit.xMin - endeDatum.xMin) < 1);
    QVERIFY(qAbs(find(QStringLiteral("Beginn")).xMin - beginnDatum.xMin) < 1);
    QVERIFY(qAbs(find(QStringLiteral("Ende")).xMin - endeDatum.xMin) < 1);
    QVERIFY(endeDatum.xMin > beginnDatum.xMax);
    QVERIFY(find(QStringLiteral("Gruppe")).xMax < find(QStringLiteral("Dienstart")).xMin - 3);
    // Total right-aligned near the right margin (A4 is 595 points wide, 20 points margin).
    QVERIFY(find(QStringLiteral("Diensteinsätze"), 1).xMax > 560);
}

void TstPdfDiensteListe::manyServicesGoOnOverPages()
{
    QList<RowMap> rows;
    const qint64 start = localMs(2024, 1, 1, 10, 0);
    // One service a day, each an hour long. The LL suffix matters: 25 * 86,400,000 is
    // 2,160,000,000 and no longer fits a 32-bit int.
    for (int i = 0; i < 150; ++i)
        rows << row(i + 1, QStringLiteral("B"), QStringLiteral("Dienst%1").arg(i + 1), QStringLiteral("Gemeinde"),
                    start + i * 86'400'000LL, start + i * 86'400'000LL + 3'600'000);
    const QString file = write(PdfDiensteListeService::pdf(rows, QStringLiteral("Anna")));
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    // If nothing matches, toInt gives 0 and the next check fails with the output of pdfinfo.
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    QVERIFY2(pages >= 3, qPrintable(info));

    // Runs on across the pages, so a service lost or repeated at a page break shows up as a wrong
    // number.
    int seen = 0;
    for (int page = 1; page <= pages; ++page) {
        const QList<Word> onPage = words(file, page);
        QStringList texts;
        for (const Word &w : onPage)
            texts << w.text;
        // The header row repeats on every page that holds rows.
        if (texts.contains(QStringLiteral("Gemeinde"))) {
            // The rows have "Gemeinde" as their employer too, so a page with rows but without the
            // header still gets here and fails. A page holding just the total is passed over.
            QVERIFY2(texts.contains(QStringLiteral("Gruppe")) && texts.contains(QStringLiteral("Beginn")),
                     qPrintable(QString::number(page)));
        }
        for (const QString &t : texts) {
            // The digits up to the end keep "Dienstart" and "Diensteinsätze" out of the count.
            if (t.contains(QRegularExpression(QStringLiteral("^Dienst\\d+$")))) {
                // Every service once, in input order.
                QCOMPARE(t, QStringLiteral("Dienst%1").arg(++seen));
            }
        }
        if (page == pages) {
            const QString last = texts.join(QLatin1Char(' '));
            QVERIFY2(last.endsWith(QStringLiteral("Gesamt: 150 Diensteinsätze")), qPrintable(last));
            // The total may have moved to a page of its own; if the last service is on this page,
            // it must come before the total.
            QVERIFY(last.indexOf(QStringLiteral("Dienst150")) < last.indexOf(QStringLiteral("Gesamt")) ||
                    !last.contains(QStringLiteral("Dienst150")));
        }
    }
    QCOMPARE(seen, 150);
}

// Finding the tags and ampersands literally shows that names are not read as markup, which would
// swallow the tags and change the style instead.
void TstPdfDiensteListe::userTextsArePlainAndSearchable()
{
    const QString file = write(PdfDiensteListeService::pdf(
        {row(1, QStringLiteral("C&D"), QStringLiteral("Auftrag & Kaffee"), QStringLiteral("<b>Stift Schaffhausen</b>"),
             localMs(2024, 5, 1, 9, 0), localMs(2024, 5, 1, 10, 0))},
        QStringLiteral("<u>Anna</u>")));
    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
    for (const QString &expected : {QStringLiteral("<b>Stift Schaffhausen</b>"), QStringLiteral("Auftrag & Kaffee"),
                                    QStringLiteral("Erstellt für: <u>Anna</u>"), QStringLiteral("C&D")})
        QVERIFY2(text.contains(expected), qPrintable(text));
}

void TstPdfDiensteListe::missingValuesAreEmptyCells()
{
    const QString file = write(PdfDiensteListeService::pdf(
        {row(1, QVariant(), QVariant(), QStringLiteral("Dorfkirche"), QVariant(), QVariant())}, QString()));
    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
    // The whole text is compared, so any filler for a missing value, such as a dash or a date made
    // from 0, would fail.
    QCOMPARE(text, QStringLiteral("Diensteinsätze Erstellt für: Gruppe Dienstart Gemeinde Beginn Ende Dorfkirche "
                                  "Gesamt: 1 Diensteinsätze"));
}

void TstPdfDiensteListe::aServiceTallerThanAPageLosesNoText_data()
{
    // Texts that an older or imported database may hold: far more than one page of lines in one cell.
    QTest::addColumn<QString>("dienstart");
    // The same 900 words, once joined by blanks and once by hyphens. The second text offers no
    // blank to break a line at and still has to be spread over several pages.
    QStringList worte;
    for (int i = 1; i <= 900; ++i)
        worte << QStringLiteral("Wort%1").arg(i);
    QTest::newRow("words") << worte.join(QLatin1Char(' '));
    QTest::newRow("one word without blanks") << worte.join(QLatin1Char('-'));
}

void TstPdfDiensteListe::aServiceTallerThanAPageLosesNoText()
{
    QFETCH(QString, dienstart);
    // The tall row stands between two ordinary ones, so the change from normal rows to split ones
    // and back is covered. Its other cells are empty, and the neighbours avoid the word
    // "Gemeinde", which leaves that word to the header row.
    const QList<RowMap> rows{row(1, QStringLiteral("A"), QStringLiteral("Taufe"), QStringLiteral("Dorfkirche"),
                                 localMs(2024, 5, 1, 9, 0), localMs(2024, 5, 1, 10, 0)),
                             row(2, QVariant(), dienstart, QVariant(), QVariant(), QVariant()),
                             row(3, QStringLiteral("C"), QStringLiteral("Trauung"), QStringLiteral("Zell"),
                                 localMs(2024, 6, 1, 9, 0), localMs(2024, 6, 1, 10, 0))};
    const QString file = write(PdfDiensteListeService::pdf(rows, QStringLiteral("Anna")));
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    QVERIFY2(pages >= 3, qPrintable(info));

    // Every line of the tall cell is on a page, in order, under the header row, and nothing lies below
    // a page's margin (A4 is 842 points high, 20 points margin).
    QString seen;
    for (int page = 1; page <= pages; ++page) {
        const QList<Word> onPage = words(file, page);
        const auto header = std::find_if(onPage.begin(), onPage.end(),
                                         [](const Word &w) { return w.text == QStringLiteral("Dienstart"); });
        const auto next = std::find_if(onPage.begin(), onPage.end(),
                                       [](const Word &w) { return w.text == QStringLiteral("Gemeinde"); });
        QVERIFY2(header != onPage.end() && next != onPage.end(), qPrintable(QString::number(page)));
        for (const Word &w : onPage) {
            QVERIFY2(w.yMax <= 842 - 20 + 1, qPrintable(QStringLiteral("%1 on page %2").arg(w.text).arg(page)));
            // A word belongs to the column if it starts between the left edges of "Dienstart" and
            // "Gemeinde" and lies below the header. That excludes the title and the other columns;
            // the two short services are left out by name.
            const bool inColumn = w.xMin > header->xMin - 1 && w.xMin < next->xMin - 1 && w.yMin > header->yMax;
            if (inColumn && w.text != QStringLiteral("Taufe") && w.text != QStringLiteral("Trauung"))
                seen += w.text;
        }
    }
    // Line breaks do not show where blanks were, so the words are joined without any and the
    // blanks are taken out of a copy of the input. Hyphens stay and have to be found as well.
    QCOMPARE(seen, QString(dienstart).remove(QLatin1Char(' ')));
    // The service after it follows on the last page, and the total below everything.
    const QList<Word> last = words(file, pages);
    QStringList texts;
    for (const Word &w : last)
        texts << w.text;
    for (const QString &t : {QStringLiteral("Trauung"), QStringLiteral("Zell"), QStringLiteral("01.06.2024")})
        QVERIFY2(texts.contains(t), qPrintable(texts.join(QLatin1Char(' '))));
    const auto gesamt =
        std::find_if(last.begin(), last.end(), [](const Word &w) { return w.text == QStringLiteral("Gesamt:"); });
    QVERIFY(gesamt != last.end());
    // Each word either starts level with the total or lower, or ends above it, within one point.
    // Text running into the line of the total meets neither condition.
    for (const Word &w : last)
        QVERIFY2(w.yMin >= gesamt->yMin - 1 || w.yMax <= gesamt->yMin + 1, qPrintable(w.text));
}

// Unlike QTEST_GUILESS_MAIN this creates a GUI application object, which Qt's font classes need.
QTEST_MAIN(TstPdfDiensteListe)
#include "tst_pdf_dienste_liste.moc"
