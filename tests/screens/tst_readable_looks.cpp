/*
 * Measures how texts really appear by rendering widgets and reading back pixels, palettes and text
 * layouts. Pay cards are opened in both themes and their text is held against the drawn surface
 * with a contrast formula of its own; the link in the info bubble is followed through a rebuilt
 * text document; the drawer entries are searched for tinted pixels; and the heading of the empty
 * page is measured in pixels. The theme colours are shared by the whole process, so cleanup() sets
 * them back to light after each test.
 */
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include "models/entgelt.h"
#include "screens/benutzer/benutzer_add_seite.h"
#include "screens/dienste_world.h"
#include "screens/entgelttabelle/entgelt_tabelle_seite.h"
#include "vars_und_consts.h"
#include "widgets/drawer_entry.h"
#include "widgets/info_bubble.h"
#include "widgets/info_button.h"
#include "widgets/master_data_card.h"
#include "widgets/right_drawer.h"
#include "widgets/theme_colors.h"

// How texts look where the review found them hard to read or out of place: pay-group colours on the
// cards, the link in the exam bubble, the disabled "Hilfe" entry, the empty page of the list workbook.
namespace {

// The WCAG contrast ratio, written out here so that the check does not lean on the program's own.
double contrastRatio(const QColor &a, const QColor &b)
{
    // Relative luminance: each sRGB channel from 0 to 1 is made linear and then weighted, green
    // most and blue least. The weights add up to 1, so white gives 1 and black gives 0.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is at least 1. White against black gives (1 + 0.05) / (0 + 0.05) = 21, the highest possible
    // ratio.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour with alpha as it shows over the background.
QColor over(const QColor &color, const QColor &background)
{
    // Each channel is mixed by the alpha of the upper colour: black at alpha 0.5 over white gives
    // 0.5, a middle grey. The result is opaque, and the alpha of the background is not looked at,
    // so the background has to be opaque itself.
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + background.redF() * (1 - a)),
                            float(color.greenF() * a + background.greenF() * (1 - a)),
                            float(color.blueF() * a + background.blueF() * (1 - a)));
}

}  // namespace

class TstReadableLooks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DiensteWorld> m_w;

    // Switches the theme the way the program does, through the provider, and then polls until the
    // shared colours have followed. A screen opened before that could still be built with the old
    // colours.
    void useTheme(bool dark)
    {
        m_w->registry().themeModeProvider().update(dark ? ThemeMode::Dark : ThemeMode::Light);
        QTRY_COMPARE(ThemeColors::current().dark, dark);
    }

private slots:
    void init()
    {
        m_w = std::make_unique<DiensteWorld>();
        m_w->signInAdmin();
    }

    void cleanup()
    {
        m_w.reset();
        // The colours outlive the fixture, and disabledHelpEntryIsNotSelected() sets them
        // directly, so they would otherwise carry over into the next test.
        ThemeColors::setCurrent(ThemeColors::light());
    }

    void payCardTextReads_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("gruppe");
        QTest::addColumn<qint64>("background");  // 0: none of its own
        QTest::addColumn<QRgb>("hue");           // 0: any colour (the group has none)
        const QList<QPair<QString, QRgb>> groups{{"A", 0xFF9C27B0}, {"B", 0xFFFF9800}, {"C", 0xFF4CAF50},
                                                 {"D", 0xFF795548}, {"I", 0xFFFFC107}, {"M", 0xFFF44336},
                                                 {"U", 0xFF7C4DFF}, {"V", 0xFF00BCD4}, {"X", 0}};
        // Nine groups in two themes make 18 rows, and the two cards with a background of their own
        // bring the table to 20. The casts are needed because a value streamed into a row must
        // have exactly the type of its column.
        for (const bool dark : {false, true}) {
            for (const auto &[gruppe, hue] : groups) {
                QTest::addRow("%s, group %s", dark ? "dark" : "light", qPrintable(gruppe))
                    << dark << gruppe << qint64(0) << hue;
            }
        }
        // Cards of their own light background keep it in both themes; the group colour reads on it.
        QTest::newRow("light, group B on light orange") << false << "B" << qint64(0xFFFFF3E0) << QRgb(0xFFFF9800);
        QTest::newRow("dark, group I on light yellow") << true << "I" << qint64(0xFFFFFDE7) << QRgb(0xFFFFC107);
    }

    void payCardTextReads()
    {
        QFETCH(bool, dark);
        QFETCH(QString, gruppe);
        QFETCH(qint64, background);
        QFETCH(QRgb, hue);
        useTheme(dark);
        Entgelt e;
        e.gruppe = gruppe;
        e.artDesDienstes = QStringLiteral("Gottesdienst");
        e.stundenFaktor = 2.0;
        // With 0 the field is left as the model creates it, so the card falls back to the surface
        // of the theme.
        if (background != 0)
            e.backgroundcolor = background;
        QVERIFY(m_w->registry().entgeltRepositoryProvider().insert(e) > 0);
        auto *list = m_w->open<EntgeltTabelleSeite>(QStringLiteral("/goto_entgelttabelle"));
        MasterDataCard *card = list->cards().first();
        QTRY_VERIFY(card->isVisible());

        // The card's surface as drawn, beside the texts.
        const QImage picture = card->grab().toImage();
        // Six pixels from the left edge at half height the picture shows the bare card and no
        // letters, so one pixel is enough to tell the surface. Its exact colour is checked first,
        // as a wrong sample would make every ratio below meaningless.
        const QColor surface = picture.pixelColor(6, picture.height() / 2);
        if (background != 0)
            QCOMPARE(surface.rgb(), QRgb(background));
        else
            QCOMPARE(surface.rgb(), dark ? QRgb(0xFF1E1E1E) : QRgb(0xFFFFFFFF));

        for (QLabel *label : {card->titleLabel(), card->linesLabel()}) {
            // Style and style sheet are applied to a widget only when it is polished; before that
            // the palette may not yet hold the final text colour.
            label->ensurePolished();
            // A text colour with alpha is seen mixed with the card, so it is that mixture, and not
            // the palette entry, that has to be readable.
            const QColor text = over(label->palette().color(QPalette::WindowText), surface);
            const double ratio = contrastRatio(text, surface);
            // 4.5 : 1 is the WCAG minimum (level AA) for text of normal size.
            QVERIFY2(
                ratio >= 4.5,
                qPrintable(QStringLiteral("%1 on %2: %3 : 1").arg(text.name(), surface.name()).arg(ratio, 0, 'f', 2)));
            // The program may make a group colour lighter or darker to reach the contrast, but it
            // has to stay recognisable: the hue may move by 3 degrees at most. Plain grey does not
            // pass either, because its hue is -1; the red of group M has hue 4, which is 5 away.
            if (hue != 0)
                QVERIFY2(qAbs(text.hsvHue() - QColor::fromRgba(hue).hsvHue()) <= 3, qPrintable(text.name()));
        }
        // What is stored stays as it was.
        QCOMPARE(m_w->count(QStringLiteral("SELECT count(*) FROM entgelt_tabelle_table WHERE textcolor IS NULL")), 1);
    }

    void examLinkFollowsItsText()
    {
        m_w->registry().editBenutzerItemProvider().update(-1);
        auto *form = m_w->open<BenutzerAddSeite>(QStringLiteral("/add_benutzer"));
        InfoBubble *bubble = form->pruefungInfo()->openBubble();
        QVERIFY(bubble);
        QTRY_VERIFY(bubble->isVisible());
        QLabel *label = bubble->label();

        // The bubble's text laid out as the label lays it out.
        QTextDocument doc;
        // Font, margin and width have to match those of the label, or the lines would break in
        // other places than on the screen and the checks below would say nothing about the bubble.
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        doc.setTextWidth(label->contentsRect().width());
        QVERIFY(doc.size().width() <= label->contentsRect().width());  // laid out, and nothing sticks out
        const QString lead = QStringLiteral("Weitere Infos unter: ");
        QTextBlock found;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            // Blanks of a line that is never broken are kept as non-breaking ones.
            if (block.text().replace(QChar::Nbsp, QLatin1Char(' ')).contains(lead))
                found = block;
        }
        QVERIFY2(found.isValid(), qPrintable(doc.toPlainText()));
        int anchorAt = -1;
        int anchorEnd = -1;
        for (auto it = found.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor() &&
                fragment.charFormat().anchorHref() ==
                    QLatin1String("https://www.ekd.de/arbeitsrechtliche-kommission")) {
                // Fragment positions count from the start of the document, those of the layout
                // from the start of the block, hence the subtraction. anchorEnd is the last
                // character of the link, not the one after it, so that it still lies on the line
                // where the link ends.
                anchorAt = fragment.position() - found.position();
                anchorEnd = anchorAt + fragment.length() - 1;
                QCOMPARE(fragment.text(), QStringLiteral("https://www.ekd.de/arbeitsrechtliche-kommission"));
            }
        }
        QVERIFY2(anchorAt >= 0, "the link is not in the block of \"Weitere Infos unter: \"");
        // A non-breaking space and a blank are one character each, so the replacement keeps all
        // positions valid. The lead text has 21 characters: if it starts at 0, the link has to
        // start at 21, with nothing in between.
        const int leadAt = int(found.text().replace(QChar::Nbsp, QLatin1Char(' ')).indexOf(lead));
        QCOMPARE(anchorAt, leadAt + int(lead.size()));
        // And on the same line of it, whole, within the bubble.
        QTextLayout *layout = found.layout();
        const int leadLine = layout->lineForTextPosition(leadAt).lineNumber();
        QVERIFY(leadLine >= 0);
        QCOMPARE(layout->lineForTextPosition(anchorAt).lineNumber(), leadLine);
        // Checking both the first and the last character proves that the link is not broken across
        // two lines.
        QCOMPARE(layout->lineForTextPosition(anchorEnd).lineNumber(), leadLine);
        QVERIFY(layout->lineAt(leadLine).naturalTextWidth() <= label->contentsRect().width());
        bubble->close();
    }

    void disabledHelpEntryIsNotSelected_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void disabledHelpEntryIsNotSelected()
    {
        QFETCH(bool, dark);
        ThemeColors::setCurrent(dark ? ThemeColors::darkTheme() : ThemeColors::light());
        const QColor tint = ThemeColors::current().tint;
        // Counts the pixels that have exactly the tint colour. The entry has not been laid out by
        // a shown drawer, so it is given a size first. Blended pixels at the edges of letters or
        // corners are not counted, which is why the selected entry is only asked for more than
        // 1000 and not for its full area.
        const auto tinted = [tint](DrawerEntry *entry) {
            entry->resize(300, DrawerEntry::kHeight);
            const QImage picture = entry->grab().toImage();
            int count = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    count += picture.pixelColor(x, y).rgb() == tint.rgb() ? 1 : 0;
            }
            return count;
        };

        // The drawer opened with "Hilfe" as its place: the entry is disabled and shows no selection.
        QWidget host;
        RightDrawer helpFirst(0, {}, &host);
        DrawerEntry *hilfe = helpFirst.entry(0);
        QCOMPARE(hilfe->text(), QStringLiteral("Hilfe"));
        QVERIFY(!hilfe->isEnabled());
        QCOMPARE(tinted(hilfe), 0);
        QVERIFY(hilfe->accessibleDescription().isEmpty());

        // An enabled selected entry keeps its tinted band.
        RightDrawer excelFirst(1, {}, &host);
        QVERIFY(tinted(excelFirst.entry(1)) > 1000);
        QCOMPARE(excelFirst.entry(1)->accessibleDescription(), QStringLiteral("ausgewählt"));
    }

    void emptyListWorkbookHeadingIs18Pixels()
    {
        auto *screen = m_w->navigator().pushNamed(QStringLiteral("/goto_excelexport"));
        QVERIFY(screen);
        QLabel *heading = nullptr;
        // The lambda is run again on each poll and searches the labels anew, so a heading that is
        // built or shown only after loading is found too. Hidden labels with the same text are
        // passed over.
        QTRY_VERIFY([&] {
            for (QLabel *label : screen->findChildren<QLabel *>()) {
                if (label->text() == QLatin1String("Keine Daten vorhanden!") && label->isVisible())
                    heading = label;
            }
            return heading != nullptr;
        }());
        heading->ensurePolished();
        // QFontInfo tells the size actually in use; QFont::pixelSize() would return -1 if the size
        // had been set in points.
        QCOMPARE(QFontInfo(heading->font()).pixelSize(), 18);
        QVERIFY(heading->font().bold() || heading->font().weight() >= QFont::DemiBold);
    }
};

QTEST_MAIN(TstReadableLooks)
#include "tst_readable_looks.moc"
