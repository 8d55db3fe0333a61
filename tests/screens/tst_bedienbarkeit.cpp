/*
 * Puts screens and dialogs of the app through two inspections: a walk along the Tab order and a
 * search for controls without a name or fields without a label. init() builds a DiensteWorld with
 * one service and its related records, enlarges and activates the window, and points the edit
 * providers at those records; the route test then pushes a screen and inspects it, while dialogs
 * go through dialogProblems(). Both inspections return lists of findings, and an empty list is a
 * pass. The window must be active before a walk, since Qt gives keyboard focus only within the
 * active window. A further test checks that the main buttons can be seen in small windows.
 */
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "alle_dienste_seite.h"
#include "app/navigator.h"
#include "dialoge/loeschen_ja_nein_dialog.h"
#include "screens/auth/auth_help_dialog.h"
#include "screens/benutzer/neuer_benutzer_dialog.h"
#include "screens/benutzer/passwort_zuruecksetzen_dialog.h"
#include "screens/dienste_world.h"
#include "screens/settings/daten_importieren_dialog.h"
#include "screens/settings/update_dialog.h"
#include "support/accessibility_checks.h"
#include "support/focus_walk.h"
#include "widgets/datum_uhrzeit_picker.h"
#include "widgets/dialog_driver.h"
#include "widgets/dienst_action_buttons_widget.h"
#include "widgets/help_dialog.h"
#include "widgets/text_dialog.h"

// Every screen as a keyboard and screen reader user meets it: Tab runs through what is shown in
// reading order and reaches everything, every control has a name and every field its label.
namespace {

// What a dialog must offer a keyboard and screen reader user; empty when all is well.
QStringList dialogProblems(QDialog *dialog)
{
    // Collects the findings of all the inspections in one list instead of stopping at the first,
    // so a failing test names everything that is wrong with the dialog at once.
    QStringList found = FocusWalk::problems(dialog);
    if (dialog->windowTitle().trimmed().isEmpty())
        found << QStringLiteral("no window title");
    const AccessibilityChecks::Result names = AccessibilityChecks::check(dialog, AccessibilityChecks::Scope::Shown);
    for (const QString &control : names.unnamed)
        found << QStringLiteral("no name: %1").arg(control);
    for (const QString &field : names.withoutLabel)
        found << QStringLiteral("no label: %1").arg(field);
    return found;
}

}  // namespace

class TestBedienbarkeit : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each data row, so a sign-in or a resize in one row does not carry over to the
    // next.
    std::unique_ptr<DiensteWorld> m_w;
    qint64 m_dienst = 0;

private slots:
    void init()
    {
        m_w = std::make_unique<DiensteWorld>();
        // Tall enough that nothing scrolls, so places on screen are places in the form.
        QWidget *window = m_w->f->app->window();
        window->resize(1280, 2400);
        // Requests the activation and then waits for it. If it fails, QVERIFY leaves init() and
        // QtTest does not run the test function.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        const qint64 anna = m_w->benutzer(QStringLiteral("Anna Kühn"));
        const qint64 marien = m_w->gemeinde(QStringLiteral("St. Marien"));
        const qint64 taufe = m_w->entgelt(QStringLiteral("A"), QStringLiteral("Taufe"));
        m_dienst = m_w->dienst(anna, marien, taufe, QDateTime(QDate(2024, 3, 10), QTime(10, 0)),
                               QDateTime(QDate(2024, 3, 10), QTime(11, 30)));
        // The ids refer to the rows created just above, so the edit routes find an existing record
        // when they are pushed. This has to come before any pushNamed().
        m_w->registry().aktuellerBenutzerProvider().update(anna);
        m_w->registry().zuBearbeitendeDienstIdProvider().update(m_dienst);
        m_w->registry().editBenutzerItemProvider().update(anna);
        m_w->registry().editGemeindeItemProvider().update(marien);
        m_w->registry().editEntgelttabelleItemProvider().update(taufe);
    }

    void cleanup() { m_w.reset(); }

    void tabFollowsTheScreen_data()
    {
        QTest::addColumn<QString>("route");
        // True means that an administrator account is created first. For "/login" the session is
        // ended again before the screen opens, so accounts exist but nobody is signed in.
        QTest::addColumn<bool>("signedIn");
        // The sign-in screens as met with no account yet, and with accounts while nobody is signed in.
        QTest::newRow("/login without accounts") << QStringLiteral("/login") << false;
        QTest::newRow("/register") << QStringLiteral("/register") << false;
        QTest::newRow("/login with accounts") << QStringLiteral("/login") << true;
        for (const char *route :
             {"/setup", "/home", "/goto_benutzer", "/edit_benutzer", "/goto_gemeinde", "/edit_gemeinde",
              "/goto_entgelttabelle", "/edit_entgelttabelle", "/alle_dienste_list", "/dienst_edit_seite",
              "/goto_excelexport", "/excel_verguetung", "/goto_pdf_quellfurt_export", "/einstellungen",
              "/goto_ueber_mich", "/datensicherung", "/admin/users", "/statistik"})
            QTest::newRow(route) << QString::fromLatin1(route) << true;
    }

    void tabFollowsTheScreen()
    {
        QFETCH(QString, route);
        QFETCH(bool, signedIn);
        if (signedIn)
            m_w->signInAdmin();
        // Applies to both "/login" rows. In the one without accounts there is no session to end;
        // in the other it leaves the account in place and only signs it out.
        if (route == QLatin1String("/login"))
            m_w->f->auth().logout();
        QVERIFY(m_w->navigator().pushNamed(route));
        QTest::qWait(50);
        // The navigator may lead to another route than the one asked for, for instance when a
        // sign-in is missing. Without this comparison the inspection could pass on the wrong
        // screen.
        QCOMPARE(m_w->navigator().currentRouteName(), route);
        QWidget *screen = m_w->navigator().currentScreen();
        const QStringList problems = FocusWalk::problems(screen);
        // The findings are joined with line breaks, so a failing row prints the whole list.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        const AccessibilityChecks::Result result =
            AccessibilityChecks::check(screen, AccessibilityChecks::Scope::Shown);
        QCOMPARE(result.unnamed, QStringList());
        QCOMPARE(result.withoutLabel, QStringList());
    }

    void mainButtonsInViewOnSmallWindows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024 x 700") << QSize(1024, 700);
        QTest::newRow("1280 x 800") << QSize(1280, 800);
        QTest::newRow("smallest window") << QSize(640, 480);
    }

    // Saving a service and opening the list never need scrolling, however short the window.
    void mainButtonsInViewOnSmallWindows()
    {
        QFETCH(QSize, size);
        m_w->signInAdmin();
        m_w->f->app->window()->resize(size);
        auto *seite = m_w->open<AlleDiensteSeite>(QStringLiteral("/home"));
        QTRY_VERIFY(seite->actionButtons()->isVisible());
        QWidget *window = m_w->f->app->window();
        // Compared once the screen is shown, because the content's minimum size could have pushed
        // the window beyond the size of this row.
        QCOMPARE(window->size(), size);
        const auto buttons = seite->actionButtons()->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 3);
        for (QPushButton *button : buttons) {
            // Translates the button's place into window coordinates, where it can be compared with
            // the window's own rectangle.
            const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
            QVERIFY2(window->rect().contains(place), qPrintable(button->text()));
            // Lying inside the window is not enough, as a surrounding scroll area could still clip
            // the button. The visible region must cover it completely.
            QCOMPARE(button->visibleRegion().boundingRect(), button->rect());
        }
    }

    void dialogsForKeyboardAndScreenReader_data()
    {
        QTest::addColumn<QString>("dialog");
        // These names contain umlauts and are therefore decoded as UTF-8 below, in contrast to the
        // plain routes above.
        for (const char *name : {"Hilfe", "Anmeldehilfe", "Löschen", "Neuer Benutzer", "Passwort zurücksetzen",
                                 "Lizenzen", "Update", "Import"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void dialogsForKeyboardAndScreenReader()
    {
        QFETCH(QString, dialog);
        QWidget *window = m_w->f->app->window();
        // The name selects which dialog is built. "Import" has no comparison of its own and is
        // reached through the last else, so a new name in the data needs its own branch or it
        // tests the import dialog.
        QDialog *shown = nullptr;
        if (dialog == QStringLiteral("Hilfe"))
            shown = new HelpDialog(QStringLiteral("hauptseite"), window);
        else if (dialog == QStringLiteral("Anmeldehilfe"))
            shown = new AuthHelpDialog(AuthHelpDialog::loginItems(), window);
        else if (dialog == QStringLiteral("Löschen"))
            shown = new LoeschenJaNeinDialog(QStringLiteral("Soll der Diensteinsatz gelöscht werden?"),
                                             QStringLiteral("Der Diensteinsatz wird entfernt."), window);
        else if (dialog == QStringLiteral("Neuer Benutzer"))
            shown = new NeuerBenutzerDialog(window);
        else if (dialog == QStringLiteral("Passwort zurücksetzen"))
            shown = new PasswortZuruecksetzenDialog(QStringLiteral("Kantorin"), window);
        else if (dialog == QStringLiteral("Lizenzen"))
            shown = new TextDialog(QStringLiteral("Lizenzen"), QStringLiteral("info"), QStringLiteral("Qt"), window);
        else if (dialog == QStringLiteral("Update"))
            shown = new UpdateDialog(UpdateInfo{QStringLiteral("2.1.0"), QStringLiteral("Neu: Druck")}, window);
        else
            shown = new DatenImportierenDialog(true, window);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, where exec() would block until somebody answered. The test can
        // therefore go on to inspect the dialog while it is shown.
        shown->open();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QTRY_COMPARE(QApplication::activeWindow(), shown);
        // Collected before close() and checked after it: the dialog deletes itself on closing, and
        // a failed check must not leave it open.
        const QStringList problems = dialogProblems(shown);
        shown->close();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The date and the time picker, as opened from a date field.
    void pickersForKeyboardAndScreenReader()
    {
        QWidget *window = m_w->f->app->window();
        QStringList problems;
        // Set up before the pickers are called, since each call returns only when its dialog has
        // been answered. The same action serves both pickers.
        DialogDriver driver(QString(), 2);
        driver.action = [&problems](QDialog *dialog) {
            // The offscreen platform hands the activation on late; a user's click would do the same.
            QApplication::setActiveWindow(dialog);
            // Noted as a finding and not asserted, because QVERIFY would only leave the lambda and
            // skip the reject() that lets the picker return.
            if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
                problems << QStringLiteral("%1 not active").arg(dialog->windowTitle());
            problems << dialogProblems(dialog);
            dialog->reject();
        };
        // A rejected picker yields no value, hence the negation. 10 March 2024 is only the
        // preselected date and must not come back as an answer.
        QVERIFY(!DatumUhrzeitPicker::pickDate(window, QDate(2024, 3, 10)));
        QVERIFY(!DatumUhrzeitPicker::pickTime(window, QTime(10, 30)));
        QCOMPARE(driver.titles, QStringList({QStringLiteral("Datum wählen"), QStringLiteral("Uhrzeit wählen")}));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestBedienbarkeit)
#include "tst_bedienbarkeit.moc"
