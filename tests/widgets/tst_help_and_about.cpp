/*
 * Tests the help dialog and the about page with its mail link, picture, licence list and ways
 * back. The help tests create the dialog directly, while most about tests build a small window
 * with its own navigator and open the page by its route name. Links are checked against the list
 * the test platform records. Modal dialogs are answered by a driver that has to exist before the
 * call that opens them. The last test builds the page from the program's own route table instead.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "app/my_app.h"
#include "app/navigator.h"
#include "app/screen_context.h"
#include "help_texts.h"
#include "providers/registry.h"
#include "screens/ueber_mich_seite.h"
#include "support/help_texts_as_written.h"
#include "support/test_platform.h"
#include "widgets/dialog_driver.h"
#include "widgets/help_dialog.h"
#include "widgets/snack_bar_host.h"
#include "widgets/ui_helpers.h"

namespace {

// A window with a stack of screens whose navigator builds the about page, over the test platform
// (the page needs no database).
struct AboutWorld
{
    // Members are built in this order and destroyed in reverse. The registry's initialiser calls
    // into the platform, so platform must come first. The window is declared after both, so it and
    // its child widgets are gone before the registry is.
    TestPlatform platform;
    Registry registry{platform.platform(), nullptr};
    QWidget window;
    QStackedWidget *stack;
    SnackBarHost *snackBar;
    Navigator *navigator;

    AboutWorld()
    {
        window.resize(1000, 700);
        auto *layout = new QVBoxLayout(&window);
        // Without margins the stack fills the window, so the page gets the full window width. The
        // picture test compares the two.
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new QStackedWidget(&window);
        layout->addWidget(stack);
        snackBar = new SnackBarHost(&window);
        navigator = new Navigator(stack, &window);
        // The lambda keeps this and calls context(), which dereferences navigator and snackBar. It
        // must therefore not run before both are set, and the struct must stay at its address. It
        // knows a single route and answers null for other names.
        navigator->setFactory([this](const QString &name) -> QWidget * {
            if (name == QLatin1String("/goto_ueber_mich"))
                return new UeberMichSeite(context());
            return nullptr;
        });
        // A plain screen at the bottom gives the about page something to return to; routeNames()
        // lists it as "/".
        navigator->pushScreen(QStringLiteral("/"), new QWidget);
    }

    ScreenContext context() { return ScreenContext{registry, *navigator, *snackBar}; }

    UeberMichSeite *openAbout()
    {
        // The cast yields null when the navigator returns nothing or another type of screen, so
        // callers verify the pointer before using it.
        return qobject_cast<UeberMichSeite *>(navigator->pushNamed(QStringLiteral("/goto_ueber_mich")));
    }

    // Returns the result instead of checking it here, because QVERIFY leaves with a plain return
    // and so cannot stand in a function that returns bool. Tests that rely on keyboard focus need
    // the active window.
    bool showWindow()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

QString labelText(const QWidget *parent, const char *objectName)
{
    // A missing label yields a marker text with its object name. The comparison in the caller then
    // fails with a readable message instead of dereferencing null.
    const auto *label = parent->findChild<QLabel *>(QLatin1String(objectName));
    return label ? label->text() : QStringLiteral("<kein Feld %1>").arg(QLatin1String(objectName));
}

}  // namespace

class TestHelpAndAbout : public QObject
{
    Q_OBJECT

private slots:
    void helpDialog_showsTheTopicText_data();
    void helpDialog_showsTheTopicText();
    void helpDialog_show_waitsUntilClosed();
    void helpDialog_longTextScrolls();
    void about_showsNameVersionAndPurpose();
    void about_linkOpensTheSupportMail_data();
    void about_linkOpensTheSupportMail();
    void about_pictureIsATenthOfTheWindowWidth_data();
    void about_pictureIsATenthOfTheWindowWidth();
    void about_closeAndBackReturnToTheOpener_data();
    void about_closeAndBackReturnToTheOpener();
    void about_licencesListTheLibraries();
    void about_isInTheRouteTable();
};

void TestHelpAndAbout::helpDialog_showsTheTopicText_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("expected");
    // Each topic becomes a row named after it. The buffer behind qPrintable() lives until the end
    // of the statement, which is enough because newRow() copies the tag.
    for (const auto &[topic, text] : helpTextsAsWritten())
        QTest::newRow(qPrintable(topic)) << topic << text;
    QTest::newRow("unknown topic") << QStringLiteral("gibt_es_nicht") << QStringLiteral("Keine Hilfe verfügbar.");
    QTest::newRow("empty topic") << QString() << QStringLiteral("Keine Hilfe verfügbar.");
    // "hauptseite" is a real topic, used further down. The capital letter must miss it, so the
    // lookup has to stay case-sensitive.
    QTest::newRow("topic differs in case") << QStringLiteral("Hauptseite") << QStringLiteral("Keine Hilfe verfügbar.");
}

void TestHelpAndAbout::helpDialog_showsTheTopicText()
{
    QFETCH(QString, topic);
    QFETCH(QString, expected);
    // The dialog is never shown, so title, text and button must be complete when the constructor
    // returns.
    HelpDialog dialog(topic);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Hilfe"));
    QCOMPARE(dialog.text(), expected);
    // Shown as it stands: no markup is interpreted.
    const auto *label = dialog.findChild<QLabel *>(QStringLiteral("helpText"));
    QVERIFY(label);
    QCOMPARE(label->text(), expected);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
    // Exactly one push button is allowed, so first() below is certain to be the one that closes
    // the dialog.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("Schließen"));
}

void TestHelpAndAbout::helpDialog_show_waitsUntilClosed()
{
    QWidget screen;
    screen.resize(800, 600);
    screen.show();
    // Must exist before show(), which does not return until the dialog is closed.
    DialogDriver driver(QStringLiteral("Schließen"));
    HelpDialog::show(&screen, QStringLiteral("datensicherung"));
    // No events are processed between show() and this line, so a click seen here happened while
    // show() was still waiting.
    QVERIFY(driver.clicked);
    QCOMPARE(driver.titles, QStringList{QStringLiteral("Hilfe")});
    // value(0) gives an empty string if no text was recorded, so the check fails normally instead
    // of reading past the end of the list.
    QVERIFY(driver.texts.value(0).contains(HelpTexts::text(QStringLiteral("datensicherung"))));
    // Nothing is left behind.
    QTRY_VERIFY(screen.findChildren<QDialog *>().isEmpty());
}

void TestHelpAndAbout::helpDialog_longTextScrolls()
{
    // In a low window the longest text does not fit: it scrolls instead of being cut off.
    QWidget screen;
    screen.resize(640, 300);
    screen.show();
    // The dialog is declared after its parent and so destroyed first, which takes it off the
    // parent's list of children. In the other order the parent would try to delete an object on
    // the stack.
    HelpDialog dialog(QStringLiteral("hauptseite"), &screen);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *scroll = dialog.findChild<QScrollArea *>();
    QVERIFY(scroll);
    QVERIFY(scroll->isAncestorOf(dialog.findChild<QLabel *>(QStringLiteral("helpText"))));
    // The dialog may not grow beyond the 300 pixels of its parent, so the text has to give way.
    QVERIFY(dialog.height() <= 300);
    // A maximum above 0 means the content is taller than the view. It is polled because the layout
    // may settle only after the window is exposed.
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
}

void TestHelpAndAbout::about_showsNameVersionAndPurpose()
{
    AboutWorld world;
    UeberMichSeite *page = world.openAbout();
    QVERIFY(page);
    QCOMPARE(labelText(page, "aboutName"), QStringLiteral("Vestra-Dienste"));
    // Compared as literal text, so a new version number or date has to be entered here as well.
    QCOMPARE(labelText(page, "aboutVersion"), QStringLiteral("Version: 2.0.0-dev.1 Beta · 2026-07-16"));
    QCOMPARE(labelText(page, "aboutText"),
             QStringLiteral("Kirchenmusikalische Dienste erfassen und verwalten nach den Vereinbarungen mit der "
                            "OSKV\n„Ostrauer Kirchenverband“"));
    QCOMPARE(page->linkButton()->text(), HelpTexts::supportRecipients().value(0));
    QCOMPARE(page->linkButton()->toolTip(), QStringLiteral("Mail über Standardmailprogramm verfassen."));
    QCOMPARE(page->closeButton()->text(), QStringLiteral("Schließen"));
    QCOMPARE(page->licencesButton()->text(), QStringLiteral("Lizenzen"));
}

void TestHelpAndAbout::about_linkOpensTheSupportMail_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse click") << QStringLiteral("click");
    QTest::newRow("Enter on the focused link") << QStringLiteral("enter");
    QTest::newRow("Space on the focused link") << QStringLiteral("space");
}

void TestHelpAndAbout::about_linkOpensTheSupportMail()
{
    QFETCH(QString, how);
    AboutWorld world;
    // Enter and Space reach the link only while it has the focus, and for that the window must be
    // active.
    QVERIFY(world.showWindow());
    UeberMichSeite *page = world.openAbout();
    QVERIFY(page);
    QTRY_VERIFY(page->linkButton()->isVisible());

    if (how == QLatin1String("click")) {
        QTest::mouseClick(page->linkButton(), Qt::LeftButton);
    } else {
        page->linkButton()->setFocus();
        QTRY_VERIFY(page->linkButton()->hasFocus());
        // The rows pass "click", "enter" or "space"; at this point whatever is not "enter" is sent
        // as Space.
        QTest::keyClick(page->linkButton(), how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Space);
    }

    const QUrl expected = HelpTexts::supportMailUrl();
    QVERIFY(expected.isValid());
    QCOMPARE(expected.scheme(), QStringLiteral("mailto"));
    // Comparing the whole list also proves the number of calls: a link opened twice by one key
    // press would leave two entries and fail.
    QCOMPARE(world.platform.linkLauncher.opened, QList<QUrl>{expected});
    // Handed over byte for byte: subject and body arrive exactly as encoded.
    QCOMPARE(world.platform.linkLauncher.opened.value(0).toEncoded(), HelpTexts::supportMailLink().toUtf8());
}

void TestHelpAndAbout::about_pictureIsATenthOfTheWindowWidth_data()
{
    // The expected sizes are 100, 128, 102 and 64 pixels. 1024 is the row that does not divide
    // evenly: 102.4 loses its fraction.
    QTest::addColumn<int>("width");
    QTest::newRow("1000") << 1000;
    QTest::newRow("1280") << 1280;
    QTest::newRow("1024") << 1024;
    QTest::newRow("640") << 640;
}

void TestHelpAndAbout::about_pictureIsATenthOfTheWindowWidth()
{
    QFETCH(int, width);
    AboutWorld world;
    QVERIFY(world.showWindow());
    UeberMichSeite *page = world.openAbout();
    QVERIFY(page);
    // The page is already open, so the picture has to follow a change of width. In the 1000 row
    // the window keeps its initial size, which tests the picture as first laid out.
    world.window.resize(width, 700);
    // Waits until the new width has reached the page, so that the picture is not compared too
    // early.
    QTRY_COMPARE(UIHelpers::pageWidth(page), width);
    const int expected = width / 10;
    QTRY_COMPARE(page->pictureLabel()->size(), QSize(expected, expected));
    const QPixmap picture = page->pictureLabel()->pixmap();
    QVERIFY(!picture.isNull());
    // The pixmap may hold more pixels on a screen with a high scale factor. Dividing that factor
    // out makes the comparison independent of the display.
    QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(expected, expected));
}

void TestHelpAndAbout::about_closeAndBackReturnToTheOpener_data()
{
    QTest::addColumn<bool>("backArrow");
    QTest::newRow("Schließen") << false;
    QTest::newRow("back arrow") << true;
}

void TestHelpAndAbout::about_closeAndBackReturnToTheOpener()
{
    QFETCH(bool, backArrow);
    AboutWorld world;
    UeberMichSeite *page = world.openAbout();
    QVERIFY(page);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator between macro arguments.
    QCOMPARE(world.navigator->routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("/goto_ueber_mich")}));
    if (backArrow) {
        QToolButton *back = nullptr;
        // The arrow is found by its accessible name, so renaming it breaks this test too.
        for (QToolButton *b : page->findChildren<QToolButton *>()) {
            if (b->accessibleName() == QStringLiteral("Zurück"))
                back = b;
        }
        QVERIFY(back);
        // The window is not shown in this test, so isVisible() would be false for any child.
        // isHidden() asks only whether the button itself was hidden.
        QVERIFY(!back->isHidden());
        back->click();
    } else {
        page->closeButton()->click();
    }
    // Both ways must remove just the about page and leave the opener in place.
    QCOMPARE(world.navigator->routeNames(), QStringList{QStringLiteral("/")});
    QVERIFY(world.platform.linkLauncher.opened.isEmpty());
}

void TestHelpAndAbout::about_licencesListTheLibraries()
{
    AboutWorld world;
    UeberMichSeite *page = world.openAbout();
    QVERIFY(page);
    DialogDriver driver(QStringLiteral("Schließen"));
    page->licencesButton()->click();
    QVERIFY(driver.clicked);
    QCOMPARE(driver.titles, QStringList{QStringLiteral("Lizenzen")});
    const QString shown = driver.texts.value(0);
    // Pairs of library and licence. Both must appear in the same line of the dialog.
    const QList<QPair<QString, QString>> libraries{
        {QStringLiteral("Qt"), QStringLiteral("LGPLv3")},
        {QStringLiteral("SQLite"), QStringLiteral("public domain")},
        {QStringLiteral("SQLiteCpp"), QStringLiteral("MIT")},
        {QStringLiteral("OpenSSL"), QStringLiteral("Apache License 2.0")},
        {QStringLiteral("nlohmann/json"), QStringLiteral("MIT")},
        {QStringLiteral("libxlsxwriter"), QStringLiteral("BSD-2-Clause")},
        {QStringLiteral("libzip"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("pugixml"), QStringLiteral("MIT")},
        {QStringLiteral("Source Sans Pro"), QStringLiteral("SIL Open Font License 1.1")},
    };
    const QStringList lines = shown.split(QLatin1Char('\n'));
    for (const auto &[library, licence] : libraries) {
        bool found = false;
        // A line counts if it starts with the bullet, the name and a space. The space keeps
        // "SQLite" from matching the line of "SQLiteCpp", where a "C" follows instead.
        for (const QString &line : lines)
            found =
                found || (line.startsWith(QStringLiteral("• ") + library + QLatin1Char(' ')) && line.contains(licence));
        // Prints the complete dialog text on failure, so the wrong or missing entry can be read
        // from the log.
        QVERIFY2(found,
                 qPrintable(library + QStringLiteral(" fehlt oder ohne ") + licence + QStringLiteral(":\n") + shown));
    }
}

void TestHelpAndAbout::about_isInTheRouteTable()
{
    AboutWorld world;
    // The navigator of AboutWorld has its own factory, so the other tests would pass even if the
    // program's table lacked this route.
    const auto it = MyApp::routes().constFind(QStringLiteral("/goto_ueber_mich"));
    QVERIFY(it != MyApp::routes().constEnd());
    QWidget *screen = it->build(world.context(), it->title);
    QVERIFY(qobject_cast<UeberMichSeite *>(screen));
    // The screen was never handed to the navigator, so the test deletes it, and does so while the
    // world whose references it was given still exists.
    delete screen;
}

QTEST_MAIN(TestHelpAndAbout)
#include "tst_help_and_about.moc"
