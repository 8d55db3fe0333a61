/*
 * Checks the screen that lists one musician's services: what the cards say, how search, year,
 * month and sorting choose and order them, and how ticked services are deleted, printed or edited.
 * init() builds a fresh world with five services for each test, and openList() names the musician
 * before it opens the screen. The tests then act through clicks, keys, the accessibility interface
 * or the screen's own methods, and compare the model's rows with m_ids, the stored rows with the
 * database, and the messages with the snack bar's history. Dialogs and menus block, so their
 * drivers are set up before the step that opens them.
 */
#include <SQLiteCpp/Transaction.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "alle_dienste_list.h"
#include "screens/dienste/alle_dienste_model.h"
#include "screens/dienste/dienst_card_delegate.h"
#include "screens/dienste/dienst_edit_seite.h"
#include "screens/dienste/dienste_list_view.h"
#include "screens/dienste_world.h"
#include "widgets/dialog_driver.h"
#include "widgets/title_bar.h"

using SortKey = DiensteListeFilter::SortKey;
using Ids = QList<qint64>;

namespace {

// Local time, so the result depends on the zone that the DiensteWorld constructor sets; init()
// therefore creates the world before it calls this.
QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

}  // namespace

class TstAlleDiensteList : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() and dropped by cleanup() around each test and each data row, so a
    // deletion in one test cannot reach the next. m_anna and m_ids hold ids of this world's
    // database.
    std::unique_ptr<DiensteWorld> m_w;
    qint64 m_anna = 0;
    Ids m_ids;  // the four services of Anna, see init()

    AlleDiensteList *openList()
    {
        // The screen takes its musician from this provider, so the value has to be in place before
        // the route opens. A test that wants another musician changes m_anna first.
        m_w->registry().aktuellerBenutzerProvider().update(m_anna);
        return m_w->open<AlleDiensteList>(QStringLiteral("/alle_dienste_list"));
    }

    // The ids in row order, as the model gives them to the view. Compare directly when the order
    // matters and through sorted() when it does not.
    static Ids shownIds(AlleDiensteList *list)
    {
        Ids ids;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            ids << list->model()->idAt(row);
        return ids;
    }

    // Worked out anew at each call, because sorting, filtering and deleting move the rows. A
    // service that is not shown gives -1, which makes an invalid model index.
    static int rowOf(AlleDiensteList *list, qint64 id) { return int(shownIds(list).indexOf(id)); }

    static void clickCard(AlleDiensteList *list, qint64 id)
    {
        const QRect rect = list->listView()->visualRect(list->model()->index(rowOf(list, id)));
        // visualRect() is in viewport coordinates, so the click goes to the viewport and the card
        // has to be scrolled into view. The point lies 100 pixels left of the centre; a click
        // inside the card's menu button would open the menu instead of ticking the card.
        QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, rect.center() - QPoint(100, 0));
    }

    // The most opaque pixel of a symbol.
    static int strongestAlpha(const QPixmap &pixmap)
    {
        // The maximum is taken because the soft edges of a symbol are partly transparent even when
        // it is drawn in full colour. An empty pixmap gives 0 and so fails the comparison with
        // 255.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
        }
        return strongest;
    }

    // Works on its own copy, so the caller's list keeps its order.
    static Ids sorted(Ids ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Reads the table itself and not the model, over all musicians: after init() these are five
    // ids, Anna's four and Bernd's one. This shows whether a deletion reached the database and
    // spared the other rows.
    Ids storedIds()
    {
        Ids ids;
        SQLite::Statement q(m_w->f->database.sqlite(), "SELECT dienste_id FROM dienste_table ORDER BY dienste_id");
        while (q.executeStep())
            ids << q.getColumn(0).getInt64();
        return ids;
    }

private slots:
    void init();
    void cleanup() { m_w.reset(); }

    void withoutServices();
    void cardsShowTheirServices();
    void searchWaitsForAPauseInTyping();
    void yearAndMonth();
    void chosenYearFallsBackWhenItsServicesAreGone();
    void ticksFollowSortAndGoWithTheFilter();
    void batchDelete_data();
    void batchDelete();
    void batchDeleteFailsUnderALock();
    void singleDelete();
    void menuOpeners_data();
    void menuOpeners();
    void print();
    void printFailureAndCancel();
    void editAndReturn();
    void twentyThousandServices();
};

void TstAlleDiensteList::init()
{
    m_w = std::make_unique<DiensteWorld>();
    m_w->signInAdmin();
    m_anna = m_w->benutzer(QStringLiteral("Anna Kühn-Orgel"));
    const qint64 bernd = m_w->benutzer(QStringLiteral("Bernd"));
    // The names serve the search for "orgel": it occurs in a kind of service, in capitals in an
    // employer, and in Anna's own name, which must not count.
    const qint64 marien = m_w->gemeinde(QStringLiteral("St. Marien"));
    const qint64 verein = m_w->gemeinde(QStringLiteral("ORGELBAU-Verein"));
    const qint64 zell = m_w->gemeinde(QStringLiteral("Zell"));
    const qint64 a = m_w->entgelt(QStringLiteral("A"), QStringLiteral("Orgelvorspiel"));
    const qint64 b = m_w->entgelt(QStringLiteral("B"), QStringLiteral("Konzert"));
    const qint64 c = m_w->entgelt(QStringLiteral("C"), QStringLiteral("Trauung"));
    // Listed newest first, so that m_ids[i] is also row i when the screen opens. The second begins
    // half an hour after New Year and the third begins in 2023 but ends in 2024, which tests that
    // the local time of the beginning decides the year.
    m_ids = {
        m_w->dienst(m_anna, marien, a, at(2024, 3, 10, 10, 0), at(2024, 3, 10, 11, 0)),
        m_w->dienst(m_anna, verein, b, at(2024, 1, 1, 0, 30), at(2024, 1, 1, 2, 0)),
        m_w->dienst(m_anna, zell, c, at(2023, 12, 31, 23, 30), at(2024, 1, 1, 0, 15)),
        m_w->dienst(m_anna, marien, c, at(2022, 6, 5, 14, 0), at(2022, 6, 5, 15, 0)),
    };
    // Would be the newest card if the list did not keep to its musician. Its id is left out of
    // m_ids.
    m_w->dienst(bernd, marien, a, at(2024, 5, 5, 9, 0), at(2024, 5, 5, 10, 0));
}

void TstAlleDiensteList::withoutServices()
{
    // A musician stored after init() has no services, and openList() opens the screen for m_anna.
    m_anna = m_w->benutzer(QStringLiteral("Clara"));
    AlleDiensteList *list = openList();
    QCOMPARE(list->titleBar()->title(), QStringLiteral("Dienste verwalten"));
    QVERIFY(list->searchField()->isVisible());
    QVERIFY(list->emptyLabel()->isVisible());
    QCOMPARE(list->emptyLabel()->text(), QStringLiteral("Dienststelle/Gemeinde nicht gefunden"));
    // Without a single service there is nothing to choose a year from, so this bar goes too.
    // yearAndMonth() covers the other empty case, where a filter hides services that exist and the
    // bar stays.
    QVERIFY(!list->filterBar()->isVisible());
    QVERIFY(!list->sortBar()->isVisible());
    QVERIFY(!list->selectionBar()->isVisible());
    QVERIFY(!list->listView()->isVisible());
}

void TstAlleDiensteList::cardsShowTheirServices()
{
    AlleDiensteList *list = openList();
    QCOMPARE(list->titleBar()->title(), QStringLiteral("Anna Kühn-Orgel"));
    // Newest first; only Anna's services.
    QCOMPARE(shownIds(list), (Ids{m_ids[0], m_ids[1], m_ids[2], m_ids[3]}));
    const QModelIndex first = list->model()->index(0);
    QCOMPARE(first.data(AlleDiensteModel::TitelRole).toString(), QStringLiteral("A Orgelvorspiel\nSt. Marien"));
    // Beginning and end each close with a line break. The accessible name further down is made of
    // the same lines, joined by commas and without the last break.
    QCOMPARE(first.data(AlleDiensteModel::UntertitelRole).toString(),
             QStringLiteral("So., 10. März 2024 10:00\nSo., 10. März 2024 11:00\n"));

    // A screen reader reads title and subtitle of a card, and can tick it.
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list->listView());
    QVERIFY(view && view->childCount() >= 1);
    QAccessibleInterface *card = view->child(0);
    QCOMPARE(card->text(QAccessible::Name),
             QStringLiteral("A Orgelvorspiel, St. Marien, So., 10. März 2024 10:00, So., 10. März 2024 11:00"));
    QVERIFY(card->actionInterface());
    QVERIFY(card->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    // "Alle" and the three years 2022, 2023 and 2024 in rising order. The service that runs from
    // 2023 into 2024 adds no entry of its own.
    QCOMPARE(list->jahrBox()->count(), 4);
    QCOMPARE(list->jahrBox()->itemText(0), QStringLiteral("Alle"));
    QCOMPARE(list->jahrBox()->itemText(3), QStringLiteral("2024"));
    // The month is offered once a year is chosen.
    QVERIFY(!list->monatField()->isVisible());
    QCOMPARE(list->sortChip(SortKey::DatumVon)->text(), QStringLiteral("Datum ↓"));
    // Nothing is ticked yet, and both buttons act on ticked services.
    QVERIFY(!list->druckenButton()->isEnabled());
    QVERIFY(!list->loeschenButton()->isEnabled());
    // Their symbols are faded as well, not in the colour of a button that can be pressed.
    for (QPushButton *button : {list->druckenButton(), list->loeschenButton()}) {
        // Fully opaque when the button can be pressed, below half of 255 when it cannot.
        QCOMPARE(strongestAlpha(button->icon().pixmap(24, QIcon::Normal)), 255);
        QVERIFY(strongestAlpha(button->icon().pixmap(24, QIcon::Disabled)) < 128);
    }

    // Few widgets, however many services: the cards are painted.
    QVERIFY(list->findChildren<QWidget *>().size() < 80);
}

void TstAlleDiensteList::searchWaitsForAPauseInTyping()
{
    AlleDiensteList *list = openList();
    // Opening the list may have run the filter already, so the test counts from here.
    const int before = list->filterRuns();
    QTest::keyClicks(list->searchField(), QStringLiteral("or"));
    QTest::qWait(200);
    QTest::keyClicks(list->searchField(), QStringLiteral("gel"));
    QVERIFY(list->clearAction()->isVisible());
    QTest::qWait(200);
    // By now 400 ms have passed since the first key but 200 ms since the last. That the count has
    // not moved shows that a key starts the wait again; a filter run per key would have added
    // five.
    QCOMPARE(list->filterRuns(), before);
    QCOMPARE(list->model()->rowCount(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(list->filterRuns(), before + 1, 1000);
    // Waits on after the one expected run, to catch a second one that comes late.
    QTest::qWait(400);
    QCOMPARE(list->filterRuns(), before + 1);
    // The kind of service and the employer alike, never the musician's name.
    QCOMPARE(sorted(shownIds(list)), sorted({m_ids[0], m_ids[1]}));

    // The clear button has a name a screen reader says, and clears at once.
    const QList<QToolButton *> buttons = list->searchField()->findChildren<QToolButton *>();
    // The line edit makes the tool button for its clear action itself, so the test finds it among
    // the children by being visible and enabled.
    const auto clear =
        std::find_if(buttons.begin(), buttons.end(), [](QToolButton *b) { return b->isVisible() && b->isEnabled(); });
    QVERIFY(clear != buttons.end());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(*clear);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Suche löschen"));
    list->clearAction()->trigger();
    QCOMPARE(list->searchField()->text(), QString());
    // Clearing does not go through the typing pause: no search is left waiting, and the four cards
    // are back at once.
    QVERIFY(!list->searchPending());
    QCOMPARE(list->model()->rowCount(), 4);

    // A text set through the accessibility interface is searched as well.
    QAccessible::queryAccessibleInterface(list->searchField())->setText(QAccessible::Value, QStringLiteral(" orgel"));
    // The leading space counts, and no kind or employer contains " orgel". The card title "A
    // Orgelvorspiel" does, so zero rows also show that the search does not look at the composed
    // title.
    QTRY_COMPARE(list->model()->rowCount(), 0);
    QVERIFY(list->emptyLabel()->isVisible());
}

void TstAlleDiensteList::yearAndMonth()
{
    AlleDiensteList *list = openList();
    list->chooseJahr(2024);
    QVERIFY(list->monatField()->isVisible());
    QCOMPARE(shownIds(list), (Ids{m_ids[0], m_ids[1]}));
    // "Alle", then the months by name, each with its number.
    const QStringList monate{QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
                             QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
                             QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
                             QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    // "Alle" at index 0 shifts the months so that the index equals the month's number: März is at
    // index 3 and carries 3.
    QCOMPARE(list->monatBox()->count(), 13);
    QCOMPARE(list->monatBox()->itemText(0), QStringLiteral("Alle"));
    for (int m = 1; m <= 12; ++m) {
        QCOMPARE(list->monatBox()->itemText(m), monate.at(m - 1));
        QCOMPARE(list->monatBox()->itemData(m).toInt(), m);
    }
    // March, picked in the box as a user picks it.
    list->monatBox()->setCurrentIndex(list->monatBox()->findText(QStringLiteral("März")));
    // setCurrentIndex() does not emit activated(), which Qt sends when a user picks an entry, so
    // the test emits it.
    emit list->monatBox()->activated(list->monatBox()->currentIndex());
    QCOMPARE(shownIds(list), (Ids{m_ids[0]}));
    list->chooseMonat(1);
    // 00:30 on New Year's Day is January 2024 here, though it is still 2023 in UTC.
    QCOMPARE(shownIds(list), (Ids{m_ids[1]}));
    // Both services of 2024 lie in other months, January and March, so the filter leaves no card
    // although the year has some.
    list->chooseMonat(2);
    QCOMPARE(shownIds(list), Ids{});
    // A month without services: year and month stay, so the way out is still there; sorting and
    // ticking go with the cards.
    QVERIFY(list->filterBar()->isVisible());
    QVERIFY(list->monatField()->isVisible());
    QVERIFY(!list->sortBar()->isVisible());
    QVERIFY(!list->selectionBar()->isVisible());
    QVERIFY(list->emptyLabel()->isVisible());
    // No value stands for all years. The month has to go back to "Alle" with it; a February left
    // over in the hidden field would keep the list empty.
    list->chooseJahr(std::nullopt);
    QVERIFY(list->sortBar()->isVisible());
    QVERIFY(list->selectionBar()->isVisible());
    QVERIFY(!list->monatField()->isVisible());
    QCOMPARE(list->monatBox()->currentIndex(), 0);
    QCOMPARE(list->model()->rowCount(), 4);

    // Through the boxes as a user picks.
    list->jahrBox()->setCurrentIndex(list->jahrBox()->findData(2023));
    emit list->jahrBox()->activated(list->jahrBox()->currentIndex());
    // Begins on 31 December 2023 at 23:30 and ends in 2024: the beginning alone places it.
    QCOMPARE(shownIds(list), (Ids{m_ids[2]}));
}

void TstAlleDiensteList::chosenYearFallsBackWhenItsServicesAreGone()
{
    AlleDiensteList *list = openList();
    list->chooseJahr(2022);
    // Year and month together leave one card, the only service of 2022, so row 0 below is
    // m_ids[3].
    list->chooseMonat(6);
    QCOMPARE(shownIds(list), (Ids{m_ids[3]}));
    DialogDriver driver(QStringLiteral("Löschen"));
    // Takes a row of the filtered list, not an id. The deletion empties the chosen year, and the
    // screen has to leave that filter or it would show nothing while three services remain.
    list->deleteOne(0);
    QCOMPARE(list->jahrBox()->currentText(), QStringLiteral("Alle"));
    QVERIFY(!list->monatField()->isVisible());
    QCOMPARE(list->model()->rowCount(), 3);
    // "Alle", 2023 and 2024; the year without services has left the box.
    QCOMPARE(list->jahrBox()->count(), 3);
}

void TstAlleDiensteList::ticksFollowSortAndGoWithTheFilter()
{
    AlleDiensteList *list = openList();
    DiensteListView *view = list->listView();
    view->setFocus();
    clickCard(list, m_ids[1]);
    // Space ticks the current card.
    view->setCurrentIndex(list->model()->index(rowOf(list, m_ids[3])));
    // Making a card current can tick it as well. Taking that tick away first makes sure that the
    // one seen below comes from the Space key.
    view->selectionModel()->select(list->model()->index(rowOf(list, m_ids[3])), QItemSelectionModel::Deselect);
    QTest::keyClick(view, Qt::Key_Space);
    // The accessibility action ticks and unticks.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
    // The children of the view's accessible interface are counted like the rows, so a row number
    // finds its card.
    QAccessibleInterface *card = iface->child(rowOf(list, m_ids[2]));
    card->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // One tick from each way in: m_ids[1] by mouse, m_ids[3] by Space, m_ids[2] by the
    // accessibility action.
    QCOMPARE(sorted(list->selectedIds()), sorted({m_ids[1], m_ids[2], m_ids[3]}));
    card = iface->child(rowOf(list, m_ids[2]));
    card->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(sorted(list->selectedIds()), sorted({m_ids[1], m_ids[3]}));
    QCOMPARE(list->loeschenButton()->text(), QStringLiteral("2 löschen"));
    QVERIFY(list->druckenButton()->isEnabled());

    // Sorting moves the cards and keeps the ticks.
    QTest::mouseClick(list->sortChip(SortKey::GemeindeName), Qt::LeftButton);
    QCOMPARE(list->sortChip(SortKey::GemeindeName)->text(), QStringLiteral("Gemeinde ↑"));
    // By employer, ORGELBAU-Verein, St. Marien, Zell. The two services at St. Marien stay newest
    // first, 2024 before 2022.
    QCOMPARE(shownIds(list), (Ids{m_ids[1], m_ids[0], m_ids[3], m_ids[2]}));
    QCOMPARE(sorted(list->selectedIds()), sorted({m_ids[1], m_ids[3]}));
    // The view's selection has to follow the ids and not the row numbers: m_ids[1] has moved from
    // row 1 to row 0, and m_ids[3] from row 3 to row 2.
    QVERIFY(view->selectionModel()->isSelected(list->model()->index(0)));
    QVERIFY(view->selectionModel()->isSelected(list->model()->index(2)));
    QTest::mouseClick(list->sortChip(SortKey::DatumVon), Qt::LeftButton);
    // Going back to the date starts with the newest again, while the employer starts with A.
    QCOMPARE(list->sortChip(SortKey::DatumVon)->text(), QStringLiteral("Datum ↓"));
    QCOMPARE(sorted(list->selectedIds()), sorted({m_ids[1], m_ids[3]}));

    // Everything, then nothing.
    QTest::mouseClick(list->alleButton(), Qt::LeftButton);
    QCOMPARE(list->selectedIds().size(), 4);
    // The same button ticks everything or clears everything, and its text says which comes next.
    QCOMPARE(list->alleButton()->text(), QStringLiteral("Auswahl aufheben"));
    QTest::mouseClick(list->alleButton(), Qt::LeftButton);
    QVERIFY(list->selectedIds().isEmpty());
    QCOMPARE(list->alleButton()->text(), QStringLiteral("Alle auswählen"));

    // A new filter empties the ticks.
    QTest::mouseClick(list->alleButton(), Qt::LeftButton);
    list->chooseJahr(2024);
    // This also drops the ticks of the two services that 2024 still shows, so a deletion can reach
    // only what was ticked under the present filter.
    QVERIFY(list->selectedIds().isEmpty());
    QCOMPARE(list->loeschenButton()->text(), QStringLiteral("löschen"));
}

void TstAlleDiensteList::batchDelete_data()
{
    // The numbers are positions in m_ids, and the answer is the text of the dialog button to
    // press.
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("answer");
    QTest::newRow("two") << QList<int>{1, 3} << QStringLiteral("Löschen");
    QTest::newRow("one, plural all the same") << QList<int>{2} << QStringLiteral("Löschen");
    QTest::newRow("Abbruch") << QList<int>{0, 1} << QStringLiteral("Abbruch");
    QTest::newRow("Escape") << QList<int>{0} << QString();
}

void TstAlleDiensteList::batchDelete()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, answer);
    AlleDiensteList *list = openList();
    Ids tickedIds;
    for (const int i : ticked) {
        clickCard(list, m_ids[i]);
        tickedIds << m_ids[i];
    }
    // Taken before the dialog, so that both outcomes are measured against the same rows: unchanged
    // after a refusal, and less exactly the ticked ids after a deletion.
    const Ids before = storedIds();
    const int n = int(ticked.size());
    // Has to exist before the click, because the click does not return until the dialog has been
    // answered.
    DialogDriver driver(answer);
    QTest::mouseClick(list->loeschenButton(), Qt::LeftButton);
    QCOMPARE(driver.titles, QStringList{QStringLiteral("Sollen %1 Diensteinsätze gelöscht werden?").arg(n)});
    QVERIFY(driver.texts.first().contains(
        QStringLiteral("Es werden %1 ausgewählte Diensteinsätze unwiderruflich gelöscht.").arg(n)));
    if (answer != QStringLiteral("Löschen")) {
        // Cancelling a batch is silent and changes nothing.
        QCOMPARE(storedIds(), before);
        QVERIFY(m_w->snacks().isEmpty());
        QCOMPARE(sorted(list->selectedIds()), sorted(tickedIds));
        return;
    }
    Ids expected = before;
    // Starting from the whole table keeps Bernd's service in the expected rows, so a deletion that
    // reached too far would show.
    for (const qint64 id : tickedIds)
        expected.removeAll(id);
    QCOMPARE(storedIds(), expected);
    QCOMPARE(m_w->snacks(), QStringList{QStringLiteral("%1 Diensteinsätze wurden gelöscht.").arg(n)});
    QCOMPARE(list->model()->rowCount(), 4 - n);
    QVERIFY(list->selectedIds().isEmpty());
}

void TstAlleDiensteList::batchDeleteFailsUnderALock()
{
    AlleDiensteList *list = openList();
    clickCard(list, m_ids[0]);
    clickCard(list, m_ids[2]);
    {
        // Held over the click and released at the end of the block. The dialog is confirmed as
        // usual, but SQLite refuses the write while another connection holds the lock.
        const auto lock = m_w->lockDatabase();
        DialogDriver driver(QStringLiteral("Löschen"));
        QTest::mouseClick(list->loeschenButton(), Qt::LeftButton);
        // Proves that the question was answered, so the failure below comes from the database and
        // not from a dialog that did not open.
        QVERIFY(driver.clicked);
    }
    QCOMPARE(m_w->snacks(), QStringList{QStringLiteral("Die Diensteinsätze konnten nicht gelöscht werden.")});
    // Neither of the two ticked services is gone. The ticks stay as well, so the user can try
    // again without choosing anew.
    QCOMPARE(storedIds().size(), 5);
    QCOMPARE(list->model()->rowCount(), 4);
    QCOMPARE(sorted(list->selectedIds()), sorted({m_ids[0], m_ids[2]}));
}

void TstAlleDiensteList::singleDelete()
{
    AlleDiensteList *list = openList();
    // Used for all three attempts. This holds because the refused and the failed one must leave
    // the list as it was, with m_ids[1] still in this row.
    const int row = rowOf(list, m_ids[1]);
    {
        DialogDriver driver(QStringLiteral("Abbruch"));
        list->deleteOne(row);
        QCOMPARE(driver.titles, QStringList{QStringLiteral("Soll der Diensteinsatz gelöscht werden?")});
        QVERIFY2(driver.texts.first().contains(
                     QStringLiteral("Der Diensteinsatz\n„Konzert“\nvom Mo., 1. Jan. 2024 00:30\nbis Mo., 1. Jan. 2024 "
                                    "02:00 in\nORGELBAU-Verein\nwird entfernt.\n\nDer Löschvorgang lässt sich nicht "
                                    "mehr rückgängig machen, was bedeutet, dass die Daten unwiderruflich gelöscht "
                                    "werden.")),
                 qPrintable(driver.texts.first()));
    }
    // Unlike a batch, refusing the deletion of a single service leaves a message.
    QCOMPARE(m_w->snacks(), QStringList{QStringLiteral("Abbruch")});
    QCOMPARE(storedIds().size(), 5);
    {
        const auto lock = m_w->lockDatabase();
        DialogDriver driver(QStringLiteral("Löschen"));
        list->deleteOne(row);
    }
    // The history keeps the earlier message, so from here on the last entry is compared and not
    // the whole list.
    QCOMPARE(m_w->snacks().last(), QStringLiteral("Der Diensteinsatz konnte nicht gelöscht werden."));
    QCOMPARE(storedIds().size(), 5);
    QCOMPARE(list->model()->rowCount(), 4);
    {
        DialogDriver driver(QStringLiteral("Löschen"));
        list->deleteOne(row);
    }
    QCOMPARE(m_w->snacks().last(),
             QStringLiteral("Diensteintrag „Konzert“ von der Kirchengemeinde ORGELBAU-Verein wurde gelöscht."));
    QVERIFY(!storedIds().contains(m_ids[1]));
    QCOMPARE(shownIds(list), (Ids{m_ids[0], m_ids[2], m_ids[3]}));
}

void TstAlleDiensteList::menuOpeners_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("menu button") << QStringLiteral("button");
    QTest::newRow("right click") << QStringLiteral("right");
    QTest::newRow("Menu key") << QStringLiteral("menu");
    QTest::newRow("Shift+F10") << QStringLiteral("shiftF10");
}

void TstAlleDiensteList::menuOpeners()
{
    QFETCH(QString, how);
    AlleDiensteList *list = openList();
    DiensteListView *view = list->listView();
    const QModelIndex second = list->model()->index(1);
    const QRect rect = view->visualRect(second);
    view->setFocus();
    // The two key openers act on the current card, so it is set for them. That may tick the card;
    // the selection is cleared again so that the final check sees what opening the menu does.
    view->setCurrentIndex(second);
    view->selectionModel()->clearSelection();

    QStringList seen;
    // Set up before the opener, since an open menu may hold the call until it closes. The menu is
    // closed at once after its texts are noted.
    whenMenuShows([&seen](QMenu *menu) {
        seen = menuTexts(menu);
        menu->close();
    });
    if (how == QLatin1String("button")) {
        // The button is painted by the delegate and is no widget, so the test asks the delegate
        // for its place in the card and clicks the viewport there.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, DienstCardDelegate::menuButtonRect(rect).center());
    } else if (how == QLatin1String("right")) {
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, rect.center());
        // The simulated click sends press and release; the context menu event that the window
        // system would add is sent by hand.
        QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), view->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(view->viewport(), &event);
    } else if (how == QLatin1String("menu")) {
        QTest::keyClick(view, Qt::Key_Menu);
    } else {
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    }
    QTRY_COMPARE(
        seen, (QStringList{QStringLiteral("Diensteinsatz bearbeiten"), QStringLiteral("Diensteinsatz löschen ...")}));
    // Opening the menu is no tick.
    QVERIFY(list->selectedIds().isEmpty());
}

void TstAlleDiensteList::print()
{
    AlleDiensteList *list = openList();
    RecordingPrintDialog &printer = m_w->f->platform.printDialog;
    // Has the recording dialog also call the paint function a real printer would use, which fills
    // paintedPdf beside lastPdf.
    printer.paintToPdf = true;
    // The older service is ticked first, so an output in the order of ticking would differ from
    // the order on the screen, which the text below expects.
    clickCard(list, m_ids[3]);
    clickCard(list, m_ids[0]);
    QTest::mouseClick(list->druckenButton(), Qt::LeftButton);
    QTRY_COMPARE(printer.calls, 1);
    QCOMPARE(printer.lastJobName, QStringLiteral("diensteinsaetze.pdf"));
    QVERIFY(m_w->snacks().isEmpty());
    // The button is off while a print runs. Its return marks the end, and the recorded bytes are
    // read after that.
    QTRY_VERIFY(list->druckenButton()->isEnabled());

    // The bytes and the pages painted for a printer read the same: the ticked services in screen order.
    QTemporaryDir dir;
    for (const QByteArray &pdf : {printer.lastPdf, printer.paintedPdf}) {
        const QString path = dir.filePath(QStringLiteral("druck.pdf"));
        QFile file(path);
        // Both PDFs use the same path; WriteOnly empties the file before the second one. It is
        // closed before pdftotext starts, so that no bytes are still in the buffer.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
        file.close();
        QProcess pdftotext;
        // The "-" sends the text to standard output. The program has to be installed where the
        // test runs; if it cannot start, waitForFinished() returns false and the test fails.
        pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        // Turns line breaks and runs of spaces into single spaces, so the table can be compared as
        // one sentence whatever its column widths.
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        QVERIFY2(text.contains(QStringLiteral("Erstellt für: Anna Kühn-Orgel")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("A Orgelvorspiel St. Marien 10.03.2024 10:00 10.03.2024 11:00 C Trauung "
                                              "St. Marien 05.06.2022 14:00 05.06.2022 15:00 Gesamt: 2 Diensteinsätze")),
                 qPrintable(text));
    }
}

void TstAlleDiensteList::printFailureAndCancel()
{
    AlleDiensteList *list = openList();
    RecordingPrintDialog &printer = m_w->f->platform.printDialog;
    clickCard(list, m_ids[1]);
    // Stands for a user who cancels. The wait for the button matters here, since a message could
    // still come while the print is running.
    printer.answer = false;
    QTest::mouseClick(list->druckenButton(), Qt::LeftButton);
    QTRY_COMPARE(printer.calls, 1);
    QTRY_VERIFY(list->druckenButton()->isEnabled());
    // Cancelling the print dialog is silent.
    QVERIFY(m_w->snacks().isEmpty());

    // Makes the dialog fail with this text, which has to reach the user at the end of the message.
    // The tick stays for another try.
    printer.failure = QStringLiteral("Drucker aus");
    QTest::mouseClick(list->druckenButton(), Qt::LeftButton);
    QTRY_COMPARE(m_w->snacks(), QStringList{QStringLiteral("Der Ausdruck ist fehlgeschlagen: Drucker aus")});
    QCOMPARE(sorted(list->selectedIds()), Ids{m_ids[1]});
}

void TstAlleDiensteList::editAndReturn()
{
    AlleDiensteList *list = openList();
    // Ticks a different card from the one whose menu is used, to show that editing follows the
    // menu's card and not the ticks.
    clickCard(list, m_ids[0]);
    const QModelIndex card = list->model()->index(rowOf(list, m_ids[2]));
    whenMenuShows([](QMenu *menu) { chooseMenuEntry(menu, QStringLiteral("Diensteinsatz bearbeiten")); });
    list->listView()->requestMenu(card);
    QTRY_COMPARE(m_w->navigator().currentRouteName(), QStringLiteral("/dienst_edit_seite"));
    // The edit screen is told its service through this provider, not through the route.
    QCOMPARE(m_w->registry().zuBearbeitendeDienstIdProvider().value(), m_ids[2]);
    auto *edit = qobject_cast<DienstEditSeite *>(m_w->navigator().currentScreen());
    QVERIFY(edit);
    edit->setDienstBeginn(at(2021, 2, 3, 9, 0));
    edit->setDienstEnde(at(2021, 2, 3, 10, 30));
    edit->save();
    // Saving closes the edit screen and uncovers the same list object, so the pointer from
    // openList() is still good.
    QCOMPARE(m_w->navigator().currentScreen(), list);
    // The list reloaded: the changed service is the oldest now.
    QCOMPARE(shownIds(list).last(), m_ids[2]);
    QCOMPARE(list->model()->index(3).data(AlleDiensteModel::UntertitelRole).toString(),
             QStringLiteral("Mi., 3. Feb. 2021 09:00\nMi., 3. Feb. 2021 10:30\n"));
    // The years are rebuilt too: moving the service from 2023 to 2021 puts 2021 right after
    // "Alle".
    QCOMPARE(list->jahrBox()->itemText(1), QStringLiteral("2021"));
    QVERIFY(list->selectedIds().isEmpty());
}

// Twenty thousand services open, filter and sort quickly and cost no widget each.
void TstAlleDiensteList::twentyThousandServices()
{
    {
        // Writes straight to the table in one transaction, since a commit for each of the 20000
        // rows would take far longer. The block ends statement and transaction before the list
        // opens.
        SQLite::Database &db = m_w->f->database.sqlite();
        SQLite::Transaction transaction(db);
        SQLite::Statement q(db,
                            "INSERT INTO dienste_table (benutzer_id, gemeinde_id, entgelt_id, datum_von, datum_bis, "
                            "stundenGenau) VALUES (?, 1 + ? % 3, 1 + ? % 3, ?, ?, 3600000)");
        // One service of an hour (3600000 ms) every four hours (14400000 ms), which spreads the
        // rows from 2015 into February 2024. The SQL gives employer and pay entry 1 + i % 3, so it
        // relies on the three of each from init() having the ids 1 to 3.
        const qint64 start = at(2015, 1, 1, 10, 0).toMSecsSinceEpoch();
        for (int i = 0; i < 20000; ++i) {
            q.bind(1, static_cast<int64_t>(m_anna));
            q.bind(2, i);
            q.bind(3, i);
            q.bind(4, static_cast<int64_t>(start + qint64(i) * 14'400'000));
            q.bind(5, static_cast<int64_t>(start + qint64(i) * 14'400'000 + 3'600'000));
            q.exec();
            // SQLite takes new values for a statement only after a reset. Old values would survive
            // it, but all five are bound anew in each round.
            q.reset();
        }
        // Without this the transaction's destructor would roll the rows back.
        transaction.commit();
    }
    QElapsedTimer timer;
    timer.start();
    AlleDiensteList *list = openList();
    // The 20000 new rows and Anna's four from init().
    QCOMPARE(list->model()->rowCount(), 20004);
    QVERIFY(list->findChildren<QWidget *>().size() < 80);
    list->chooseSortKey(SortKey::GemeindeName);
    list->runFilter(QStringLiteral("verein"));
    // Employer 2 is the ORGELBAU-Verein and gets the rows with i % 3 == 1, from 1 to 19999, which
    // makes 6667. Anna's own service there is one more.
    QCOMPARE(list->model()->rowCount(), 6668);
    QTest::mouseClick(list->alleButton(), Qt::LeftButton);
    QCOMPARE(list->loeschenButton()->text(), QStringLiteral("6668 löschen"));
    list->listView()->scrollToBottom();
    QTest::qWait(20);
    // One limit for opening, sorting, filtering, ticking and scrolling together; the inserts ran
    // before the timer started.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
}

QTEST_MAIN(TstAlleDiensteList)
#include "tst_alle_dienste_list.moc"
