/*
 * Checks the month calendar of services at two levels: first the date and text logic on bare
 * KalenderMonat, KalenderModel and KalenderDelegate objects, then the real screens inside a
 * DiensteWorld. The logic tests feed hand-built rows into setDienste and read back cells, totals
 * and spoken texts. The screen tests create the world, fill it through setUpWorld, insert services
 * and then open the calendar or the list, driving it by key, click or toggle. Ids and the world
 * live in members of the one test object, so each screen test builds its world anew and cleanup
 * drops it. Expected values use fixed dates in the Berlin time zone.
 */
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "alle_dienste_list.h"
#include "alle_dienste_seite.h"
#include "controllers/dienst_form_controller.h"
#include "screens/dienste/alle_dienste_model.h"
#include "screens/dienste_world.h"
#include "screens/kalender/kalender_delegate.h"
#include "screens/kalender/kalender_model.h"
#include "screens/kalender/kalender_seite.h"
#include "screens/kalender/kalender_view.h"
#include "services/dienste/kalender_monat.h"
#include "widgets/ansicht_umschalter.h"
#include "widgets/dienst_action_buttons_widget.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

// Builds the time in the process's local zone, since no time spec is passed. The result therefore
// depends on the TZ value set in initTestCase: 29 March 2026 01:30 is winter time and 03:30 the
// same night is summer time.
QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Builds one service row under the column keys that setDienste is tested with; both times are
// milliseconds since the epoch. A service without an end gets an invalid QVariant rather than 0,
// because 0 would be a real moment in 1970.
RowMap row(qint64 id, qint64 von, std::optional<qint64> bis, const QString &gemeinde, const QString &gruppe,
           const QString &art)
{
    RowMap r;
    r.insert(QStringLiteral("dienste_id"), id);
    r.insert(QStringLiteral("datum_von"), von);
    r.insert(QStringLiteral("datum_bis"), bis ? QVariant(*bis) : QVariant());
    r.insert(QStringLiteral("GemeindeName"), gemeinde);
    r.insert(QStringLiteral("gruppe"), gruppe);
    r.insert(QStringLiteral("Dienstart"), art);
    return r;
}

}  // namespace

// QTest runs all slots on a single instance, so member values survive from one test to the next
// unless they are reset or overwritten. Tests that need screens assign m_w first; the pure logic
// tests leave it null.
class TstKalender : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DiensteWorld> m_w;
    // Row ids of the current world, valid only after setUpWorld has run for that world. They are
    // stale once cleanup has dropped it.
    qint64 m_anna = 0, m_marien = 0, m_zell = 0, m_c = 0, m_v = 0;

    // Needs m_w to be set. It signs in, creates one musician, two parishes and two kinds of
    // service, and finally makes Anna the current user, which decides whose services the calendar
    // shows. Services are left to each test, because the totals depend on them.
    void setUpWorld()
    {
        m_w->signInAdmin();
        m_anna = m_w->benutzer(QStringLiteral("Anna"));
        m_marien = m_w->gemeinde(QStringLiteral("St. Marien (Nord)"));
        m_zell = m_w->gemeinde(QStringLiteral("Zell"));
        m_c = m_w->entgelt(QStringLiteral("C"), QStringLiteral("Predigtgottesdienst"));
        m_v = m_w->entgelt(QStringLiteral("V"), QStringLiteral("Chorprobe"));
        m_w->registry().aktuellerBenutzerProvider().update(m_anna);
    }

    // Opens the calendar by its route and then moves it to a fixed day, so that results don't
    // depend on the date the test runs. Services inserted before this call are the ones the tests
    // expect to see.
    KalenderSeite *openKalender(const QDate &tag)
    {
        auto *seite = m_w->open<KalenderSeite>(QStringLiteral("/kalender"));
        seite->zeigeTag(tag);
        return seite;
    }

private slots:
    // Runs before every other slot, so local times are converted by Berlin rules whatever zone the
    // host uses. Without it the one-hour differences in clockChanges would not hold on a machine
    // set to UTC.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }
    void init() {}
    // Runs after each test, also after a failed one, so no screens or data reach the next.
    // Resetting a null pointer is harmless for tests that built no world.
    void cleanup() { m_w.reset(); }

    void gridDays_data();
    void gridDays();
    void clockChanges();
    void dayTextsAndTotals();
    void screenShowsTheMonth();
    void keyboardMovesDaysAndMonths();
    void newServiceOnADayAndBack();
    void clickingAServiceOpensItsEditScreen();
    void listAndCalendarSwitch();
    void collisionsAreMarkedInListAndCalendar();
};

// QTest pairs this with gridDays through the _data suffix and runs that slot once per row. Each
// row gives the month, the first and last cell of its grid, the ISO week of the top row and the
// number of days that belong to the month.
void TstKalender::gridDays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("firstWeek");
    QTest::addColumn<int>("daysOfMonth");
    QTest::newRow("starts on a Monday") << 2026 << 6 << QDate(2026, 6, 1) << QDate(2026, 7, 12) << 23 << 30;
    QTest::newRow("starts on a Sunday") << 2026 << 3 << QDate(2026, 2, 23) << QDate(2026, 4, 5) << 9 << 31;
    QTest::newRow("leap February from a Thursday") << 2024 << 2 << QDate(2024, 1, 29) << QDate(2024, 3, 10) << 5 << 29;
    QTest::newRow("leap February from a Tuesday") << 2028 << 2 << QDate(2028, 1, 31) << QDate(2028, 3, 12) << 5 << 29;
    // These 28 days start on a Monday and would fill exactly four rows. The grid still has six, so
    // it runs 14 days into March.
    QTest::newRow("February in four rows") << 2021 << 2 << QDate(2021, 2, 1) << QDate(2021, 3, 14) << 5 << 28;
    // 1 January 2027 is a Friday, so the top row starts on Monday 28 December. By ISO rules that
    // week still belongs to 2026 and is number 53, not 1.
    QTest::newRow("week 53 of the old year") << 2027 << 1 << QDate(2026, 12, 28) << QDate(2027, 2, 7) << 53 << 31;
}

void TstKalender::gridDays()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, firstWeek);
    QFETCH(int, daysOfMonth);
    const KalenderMonat m(year, month);
    QCOMPARE(m.ersterTag(), first);
    QCOMPARE(m.letzterTag(), last);
    QCOMPARE(m.kalenderwoche(0), firstWeek);
    int imMonat = 0;
    // Walks every cell by row and column. Column 0 must be a Monday, and index() must be the
    // inverse of tag(): row 2, column 3 is cell 2 * 7 + 3 = 17.
    for (int w = 0; w < KalenderMonat::kWochen; ++w) {
        for (int t = 0; t < KalenderMonat::kWochentage; ++t) {
            const KalenderTag &tag = m.tag(w, t);
            QCOMPARE(tag.datum.dayOfWeek(), t + 1);
            QCOMPARE(m.index(tag.datum), std::optional<int>(w * 7 + t));
            imMonat += tag.imMonat ? 1 : 0;
        }
    }
    QCOMPARE(imMonat, daysOfMonth);
    // The flat index counts days from the first cell. For March 2026 that is 23 February to 1
    // March, 6 days, so the first of the month sits in the Sunday column of the top row.
    QVERIFY(m.tag(first.daysTo(QDate(year, month, 1))).imMonat);
}

void TstKalender::clockChanges()
{
    // March 2026 loses an hour on the 29th, October 2026 gains one on the 25th.
    const KalenderMonat maerz(2026, 3);
    // The range spans 42 calendar days, not 42 times 24 hours. An end computed by adding fixed
    // 24-hour days would be an hour off in both months.
    QCOMPARE(maerz.bisMs() - maerz.vonMs(), 42LL * 24 * 3'600'000 - 3'600'000);
    const KalenderMonat oktober(2026, 10);
    QCOMPARE(oktober.bisMs() - oktober.vonMs(), 42LL * 24 * 3'600'000 + 3'600'000);
    for (const KalenderMonat *m : {&maerz, &oktober}) {
        // Stepping by milliseconds across a clock change could repeat or skip a date; neighbouring
        // cells must differ by exactly one day.
        for (int i = 1; i < 42; ++i)
            QCOMPARE(m->tag(i - 1).datum.daysTo(m->tag(i).datum), 1);
    }

    // 01:30 to 03:30 on the night the clocks go forward is one hour; the night they go back, two
    // hours of the clock are three. Each service stays on its own day.
    KalenderMonat m(2026, 3);
    // The second service runs from 23:30 to 00:30 and must count for the 28th alone, the day it
    // starts. That is why the 29th is expected to hold one entry and one hour, not two entries.
    m.setDienste({row(1, at(2026, 3, 29, 1, 30).toMSecsSinceEpoch(), at(2026, 3, 29, 3, 30).toMSecsSinceEpoch(),
                      QStringLiteral("Zell"), QStringLiteral("C"), QStringLiteral("Osternacht")),
                  row(2, at(2026, 3, 28, 23, 30).toMSecsSinceEpoch(), at(2026, 3, 29, 0, 30).toMSecsSinceEpoch(),
                      QStringLiteral("Zell"), QStringLiteral("V"), QStringLiteral("Probe"))});
    QCOMPARE(m.tag(*m.index(QDate(2026, 3, 29))).eintraege.size(), 1);
    QCOMPARE(KalenderMonat::stundenKurz(m.tag(*m.index(QDate(2026, 3, 29))).dauerMs), QStringLiteral("1 Std."));
    QCOMPARE(m.tag(*m.index(QDate(2026, 3, 28))).eintraege.size(), 1);
    KalenderMonat o(2026, 10);
    // Local 02:30 occurs twice in this night, so the start is given in UTC to pick the first one.
    // Two hours later it is 02:30 UTC, or 03:30 winter time: the clock has moved on by one hour,
    // but the duration must read two.
    const qint64 von = QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC).toMSecsSinceEpoch();  // 02:30 CEST
    o.setDienste({row(3, von, von + 7'200'000, QStringLiteral("Zell"), QStringLiteral("C"), QStringLiteral("Messe"))});
    const KalenderTag &tag = o.tag(*o.index(QDate(2026, 10, 25)));
    QCOMPARE(tag.eintraege.size(), 1);
    QCOMPARE(KalenderMonat::stundenKurz(tag.dauerMs), QStringLiteral("2 Std."));
    QCOMPARE(KalenderMonat::eintragText(tag.eintraege.first()), QStringLiteral("02:30 Zell, C Messe"));
}

void TstKalender::dayTextsAndTotals()
{
    KalenderMonat m(2026, 12);
    // The first two services overlap by half an hour, yet both count in full: 1.5 + 1 = 2.5 hours.
    // The third has no end, so it adds to the number of services but not to the hours.
    m.setDienste({row(1, at(2026, 12, 12, 13, 0).toMSecsSinceEpoch(), at(2026, 12, 12, 14, 30).toMSecsSinceEpoch(),
                      QStringLiteral("St. Marien (Nord)"), QStringLiteral("C"), QStringLiteral("Predigtgottesdienst")),
                  row(2, at(2026, 12, 12, 14, 0).toMSecsSinceEpoch(), at(2026, 12, 12, 15, 0).toMSecsSinceEpoch(),
                      QStringLiteral("Zell"), QStringLiteral("V"), QStringLiteral("Chorprobe")),
                  row(3, at(2026, 12, 24, 22, 0).toMSecsSinceEpoch(), std::nullopt, QStringLiteral("Zell"),
                      QStringLiteral("A"), QStringLiteral("Christmette")),
                  // Shown in the grid, not counted for December.
                  row(4, at(2027, 1, 2, 10, 0).toMSecsSinceEpoch(), at(2027, 1, 2, 11, 0).toMSecsSinceEpoch(),
                      QStringLiteral("Zell"), QStringLiteral("A"), QStringLiteral("Neujahr"))});
    QCOMPARE(m.titel(), QStringLiteral("Dezember 2026"));
    QCOMPARE(m.summenText(), QStringLiteral("3 Dienste · 2,5 Stunden"));
    // The second argument stands for today, which keeps the text independent of the real date;
    // "heute" appears only when it equals the day described. Each entry of an overlapping pair
    // names the other one.
    QCOMPARE(KalenderMonat::tagText(m.tag(*m.index(QDate(2026, 12, 12))), QDate(2026, 12, 18)),
             QStringLiteral("Samstag, 12. Dezember 2026, 2 Dienste, 2,5 Stunden: 13:00 St. Marien (Nord), C "
                            "Predigtgottesdienst, überschneidet sich mit Sa., 12. Dez. 2026 14:00–15:00, Zell, V "
                            "Chorprobe; 14:00 Zell, V Chorprobe, überschneidet sich mit Sa., 12. Dez. 2026 "
                            "13:00–14:30, St. Marien (Nord), C Predigtgottesdienst"));
    QCOMPARE(KalenderMonat::tagText(m.tag(*m.index(QDate(2026, 12, 18))), QDate(2026, 12, 18)),
             QStringLiteral("Freitag, 18. Dezember 2026, heute, keine Dienste"));
    QCOMPARE(KalenderMonat::tagText(m.tag(*m.index(QDate(2026, 12, 24))), QDate(2026, 12, 18)),
             QStringLiteral("Donnerstag, 24. Dezember 2026, 1 Dienst: 22:00 Zell, A Christmette"));

    KalenderModel model;
    // Attached before setMonat so that it also watches the signals the model sends while its
    // content changes. In this mode a broken model contract becomes a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setMonat(m);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Montag"));
    QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Sonntag"));
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("KW 49"));
    QCOMPARE(model.indexOf(QDate(2026, 12, 12)).data(KalenderModel::StundenRole).toString(),
             QStringLiteral("2,5 Std."));

    // A day too small for all its services shows as many as fit and "+ n weitere".
    const QFontMetrics metrics(QGuiApplication::font());
    // Four text lines plus 16 pixels cannot hold nine services. The exact number that fits depends
    // on the font, so the test checks only the bounds.
    const QRect klein(0, 0, 120, metrics.height() * 4 + 16);
    const int sichtbar = KalenderDelegate::sichtbar(klein, metrics, 9);
    QVERIFY(sichtbar >= 1 && sichtbar < 9);
    // Index sichtbar is the slot just below the last service shown, where the "+ n weitere" line
    // goes. It has to fit inside the cell as well.
    QVERIFY(KalenderDelegate::eintragRect(klein, metrics, sichtbar).bottom() <= klein.bottom());
    QCOMPARE(KalenderDelegate::weitereText(9 - sichtbar), QStringLiteral("+ %1 weitere").arg(9 - sichtbar));
}

void TstKalender::screenShowsTheMonth()
{
    m_w = std::make_unique<DiensteWorld>();
    setUpWorld();
    m_w->dienst(m_anna, m_marien, m_c, at(2026, 12, 12, 13, 0), at(2026, 12, 12, 14, 30));
    m_w->dienst(m_anna, m_zell, m_v, at(2026, 12, 1, 19, 0), at(2026, 12, 1, 21, 0));
    // A second musician's service in the same month must stay out of the totals: Anna's 1.5 + 2
    // hours make 3.5, while including Bernd's would give 5.5.
    const qint64 bernd = m_w->benutzer(QStringLiteral("Bernd"));
    m_w->dienst(bernd, m_zell, m_v, at(2026, 12, 2, 19, 0), at(2026, 12, 2, 21, 0));
    KalenderSeite *seite = openKalender(QDate(2026, 12, 12));
    QCOMPARE(seite->monatLabel()->text(), QStringLiteral("Dezember 2026"));
    QCOMPARE(seite->summenLabel()->text(), QStringLiteral("2 Dienste · 3,5 Stunden"));
    QCOMPARE(seite->view()->currentIndex().data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Samstag, 12. Dezember 2026, 1 Dienst, 1,5 Stunden: 13:00 St. Marien (Nord), C "
                            "Predigtgottesdienst"));
    QCOMPARE(seite->titleBar()->title(), QStringLiteral("Kalender"));
    QCOMPARE(seite->zurueckButton()->accessibleName(), QStringLiteral("Vorheriger Monat"));
    QCOMPARE(seite->weiterButton()->accessibleName(), QStringLiteral("Nächster Monat"));

    seite->weiterButton()->click();
    QCOMPARE(seite->monatLabel()->text(), QStringLiteral("Januar 2027"));
    QCOMPARE(seite->summenLabel()->text(), QStringLiteral("0 Dienste · 0 Stunden"));
    seite->heuteButton()->click();
    QCOMPARE(seite->aktuellerTag(), QDate::currentDate());
    QVERIFY(seite->view()->currentIndex().data(KalenderModel::HeuteRole).toBool());
}

void TstKalender::keyboardMovesDaysAndMonths()
{
    m_w = std::make_unique<DiensteWorld>();
    setUpWorld();
    KalenderSeite *seite = openKalender(QDate(2026, 12, 31));
    KalenderView *view = seite->view();
    view->setFocus();
    // Leaving the month by arrow key switches the page. Up and Down move by seven days, so 1
    // January leads to 25 December and back.
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(seite->aktuellerTag(), QDate(2027, 1, 1));
    QCOMPARE(seite->monatLabel()->text(), QStringLiteral("Januar 2027"));
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(seite->aktuellerTag(), QDate(2026, 12, 25));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(seite->aktuellerTag(), QDate(2026, 12, 31));
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(seite->aktuellerTag(), QDate(2027, 1, 31));
    // February has no 31st, so the day is cut to the 28th. The earlier day is not remembered:
    // paging back gives 28 January, not the 31st.
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(seite->aktuellerTag(), QDate(2027, 2, 28));
    QCOMPARE(seite->monatLabel()->text(), QStringLiteral("Februar 2027"));
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(seite->aktuellerTag(), QDate(2027, 1, 28));
    QCOMPARE(view->currentIndex().data(KalenderModel::DatumRole).toDate(), QDate(2027, 1, 28));

    // Enter opens the day's menu.
    QStringList entries;
    // Set up before the key press, because the menu has to be read and closed while it is open.
    // The lambda writes to a local by reference, and the comparison right after the key press
    // expects it to have run by then.
    whenMenuShows([&entries](QMenu *menu) {
        entries = menuTexts(menu);
        menu->close();
    });
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(entries, QStringList{QStringLiteral("Neuer Dienst an diesem Tag")});
}

void TstKalender::newServiceOnADayAndBack()
{
    m_w = std::make_unique<DiensteWorld>();
    setUpWorld();
    // The calendar is Anna's, though another musician is the default one.
    const qint64 bernd = m_w->benutzer(QStringLiteral("Bernd"));
    // Written straight to the table before the calendar opens. With Bernd as default, a form that
    // ignored the calendar's musician would preselect him, and the check for Anna below would
    // fail.
    m_w->f->database.exec(
        QStringLiteral("UPDATE benutzer_table SET benutzer_default = 1 WHERE benutzer_id = %1").arg(bernd));
    KalenderSeite *seite = openKalender(QDate(2026, 12, 12));
    whenMenuShows([](QMenu *menu) { chooseMenuEntry(menu, QStringLiteral("Neuer Dienst an diesem Tag")); });
    QTest::keyClick(seite->view(), Qt::Key_Return);
    QTRY_VERIFY(qobject_cast<AlleDiensteSeite *>(m_w->navigator().currentScreen()));
    auto *form = qobject_cast<AlleDiensteSeite *>(m_w->navigator().currentScreen());
    // The form may fill its start and musician after it appears, so both are polled with QTRY.
    // Editing before that could let the late values overwrite the test's own.
    QTRY_VERIFY(form->controller().dienstBeginn().has_value());
    QCOMPARE(form->controller().dienstBeginn()->date(), QDate(2026, 12, 12));
    QTRY_COMPARE(form->controller().benutzerAuswahl().value(), std::optional<qint64>(m_anna));
    form->controller().setDienstBeginn(at(2026, 12, 12, 10, 0));
    form->controller().setDienstEnde(at(2026, 12, 12, 11, 0));
    form->actionButtons()->saveButton()->click();
    // Compares pointers: saving must return to the very calendar that was open before, not to a
    // new one. The total below then shows that it has picked up the new service, with both words
    // in the singular.
    QTRY_COMPARE(m_w->navigator().currentScreen(), seite);
    QCOMPARE(m_w->snacks().last(), QStringLiteral("Diensteinsatz wurde gespeichert"));
    QCOMPARE(seite->summenLabel()->text(), QStringLiteral("1 Dienst · 1 Stunde"));
    QCOMPARE(m_w->count(QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE benutzer_id = %1").arg(m_anna)), 1);
    QVERIFY(seite->view()->currentIndex().data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("10:00 ")));
}

void TstKalender::clickingAServiceOpensItsEditScreen()
{
    m_w = std::make_unique<DiensteWorld>();
    setUpWorld();
    const qint64 id = m_w->dienst(m_anna, m_marien, m_c, at(2026, 12, 12, 13, 0), at(2026, 12, 12, 14, 30));
    KalenderSeite *seite = openKalender(QDate(2026, 12, 12));
    KalenderView *view = seite->view();
    const QModelIndex index = seite->model()->indexOf(QDate(2026, 12, 12));
    const QRect cell = view->visualRect(index);
    // Takes the position of entry 0 from the delegate instead of fixed pixels, using the view's
    // own font, so the click follows the layout. visualRect gives viewport coordinates, which is
    // why the click goes to the viewport and not to the view.
    const QRect eintrag = KalenderDelegate::eintragRect(cell, QFontMetrics(view->font()), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, eintrag.center());
    QCOMPARE(m_w->navigator().currentRouteName(), QStringLiteral("/dienst_edit_seite"));
    QCOMPARE(m_w->registry().zuBearbeitendeDienstIdProvider().value(), id);
}

void TstKalender::listAndCalendarSwitch()
{
    m_w = std::make_unique<DiensteWorld>();
    setUpWorld();
    m_w->dienst(m_anna, m_marien, m_c, at(2026, 12, 12, 13, 0), at(2026, 12, 12, 14, 30));
    auto *liste = m_w->open<AlleDiensteList>(QStringLiteral("/alle_dienste_list"));
    // Remembered to prove that switching replaces the list on the route stack. If the calendar
    // were pushed on top, the depth would grow by one with each switch.
    const int depth = m_w->navigator().routeNames().size();
    QVERIFY(liste->umschalter()->segment(AnsichtUmschalter::Liste)->isChecked());
    // A screen reader's toggle checks without a click.
    liste->umschalter()->segment(AnsichtUmschalter::Kalender)->toggle();
    QCOMPARE(m_w->navigator().currentRouteName(), QStringLiteral("/kalender"));
    QCOMPARE(m_w->navigator().routeNames().size(), depth);
    auto *kalender = qobject_cast<KalenderSeite *>(m_w->navigator().currentScreen());
    QVERIFY(kalender);
    QVERIFY(kalender->umschalter()->segment(AnsichtUmschalter::Kalender)->isChecked());
    QTest::mouseClick(kalender->umschalter()->segment(AnsichtUmschalter::Liste), Qt::LeftButton);
    QCOMPARE(m_w->navigator().currentRouteName(), QStringLiteral("/alle_dienste_list"));
}

void TstKalender::collisionsAreMarkedInListAndCalendar()
{
    m_w = std::make_unique<DiensteWorld>();
    setUpWorld();
    m_w->dienst(m_anna, m_marien, m_c, at(2026, 12, 12, 13, 0), at(2026, 12, 12, 14, 30));
    m_w->dienst(m_anna, m_zell, m_v, at(2026, 12, 12, 14, 0), at(2026, 12, 12, 15, 0));
    // Starts at the minute the previous service ends. Touching intervals must not count as an
    // overlap, so this one stays unmarked.
    m_w->dienst(m_anna, m_zell, m_v, at(2026, 12, 12, 15, 0), at(2026, 12, 12, 16, 0));
    auto *liste = m_w->open<AlleDiensteList>(QStringLiteral("/alle_dienste_list"));
    QCOMPARE(liste->shownCount(), 3);
    QStringList spoken;
    QStringList marks;
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = liste->model()->index(row, 0);
        spoken << index.data(Qt::AccessibleTextRole).toString();
        marks << index.data(AlleDiensteModel::KollisionRole).toString();
    }
    // Newest first: 15:00 touches 14:00-15:00 only, the two others overlap each other.
    QCOMPARE(marks.at(0), QString());
    QVERIFY2(spoken.at(1).endsWith(QStringLiteral(", überschneidet sich mit Sa., 12. Dez. 2026 13:00–14:30, St. "
                                                  "Marien (Nord), C Predigtgottesdienst")),
             qPrintable(spoken.at(1)));
    QVERIFY2(spoken.at(2).endsWith(
                 QStringLiteral(", überschneidet sich mit Sa., 12. Dez. 2026 14:00–15:00, Zell, V Chorprobe")),
             qPrintable(spoken.at(2)));
    QVERIFY(!spoken.at(0).contains(QStringLiteral("überschneidet")));

    liste->umschalter()->segment(AnsichtUmschalter::Kalender)->toggle();
    auto *kalender = qobject_cast<KalenderSeite *>(m_w->navigator().currentScreen());
    QVERIFY(kalender);
    // Selects the day explicitly, so the check doesn't rely on where the calendar lands after the
    // switch.
    kalender->zeigeTag(QDate(2026, 12, 12));
    const QString tag = kalender->view()->currentIndex().data(Qt::AccessibleTextRole).toString();
    // Three services on the day but one overlapping pair, and each partner names the other, which
    // makes two mentions.
    QCOMPARE(tag.count(QStringLiteral("überschneidet sich mit")), 2);
}

// Supplies main() with the application object that widgets need. The moc file has to be included
// below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TstKalender)
#include "tst_kalender.moc"
