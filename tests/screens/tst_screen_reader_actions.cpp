/*
 * Operates the screens through Qt's accessibility interface and checks that they then sort, store
 * and announce the same as for mouse and keyboard. Each test prepares records in a fresh world
 * with the administrator signed in, sets the current or edited record in its provider, and opens
 * the screen afterwards. Controls are toggled through one helper, texts are set through the value
 * and editable-text interfaces, and the results are read from the model, the database and the
 * snack bar messages.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "alle_dienste_list.h"
#include "screens/dienste/alle_dienste_model.h"
#include "screens/dienste_world.h"
#include "screens/entgelttabelle/entgelt_tabelle_add_seite.h"
#include "screens/master_data_list_seite.h"
#include "widgets/color_picker_row.h"
#include "widgets/form_field.h"
#include "widgets/master_data_card.h"

// What a screen reader does, done through the accessibility interface as an assistive technology
// would: the "Toggle" action (which checks a button without clicking it) and text set from outside.
// Each must do what the mouse and the keyboard do.
using SortKey = DiensteListeFilter::SortKey;
using Ids = QList<qint64>;

namespace {

// The screen reader's "Toggle" on a checkable control.
bool toggleByScreenReader(QWidget *control)
{
    // Returns false when the control has no interface or offers no toggle action, for instance
    // because it is not checkable. The callers wrap the call in QVERIFY, so such a control fails
    // the test instead of being passed over.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    if (!iface || !iface->actionInterface() ||
        !iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        return false;
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // Lets queued slots and posted events run, so that callers can compare the outcome straight
    // away.
    QCoreApplication::processEvents();
    return true;
}

}  // namespace

class TstScreenReaderActions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DiensteWorld> m_w;

    template <typename Screen>
    Screen *current()
    {
        return qobject_cast<Screen *>(m_w->navigator().currentScreen());
    }

    // For an empty history the index is -1, for which QList::value() returns an empty string, so
    // no separate check is needed.
    QString lastMessage() { return m_w->snacks().value(m_w->snacks().size() - 1); }

    // Reads the ids from the model row by row, so the list stands in the order in which the user
    // sees the services, the top one first.
    static Ids shownIds(AlleDiensteList *list)
    {
        Ids ids;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            ids << list->model()->idAt(row);
        return ids;
    }

private slots:
    void init()
    {
        m_w = std::make_unique<DiensteWorld>();
        m_w->signInAdmin();
    }

    void cleanup() { m_w.reset(); }

    void sortChipsSortOnToggle_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QList<int>>("firstOrder");  // services 1 to 3, see below
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<QList<int>>("secondOrder");
        // Newest first at the start: 3, 2, 1. The current chip turns the direction round.
        QTest::newRow("Datum") << int(SortKey::DatumVon) << "Datum"
                               << "Datum ↑" << QList<int>{1, 2, 3} << "Datum ↓" << QList<int>{3, 2, 1};
        // By employer the services sort as Auferstehung (2), Martin (1), St. Petri (3).
        QTest::newRow("Gemeinde") << int(SortKey::GemeindeName) << "Gemeinde"
                                  << "Gemeinde ↑" << QList<int>{2, 1, 3} << "Gemeinde ↓" << QList<int>{3, 1, 2};
        // By kind of service they sort as Beerdigung (3), Taufe (1), Trauung (2).
        QTest::newRow("Dienstart") << int(SortKey::Dienstart) << "Dienstart"
                                   << "Dienstart ↑" << QList<int>{3, 1, 2} << "Dienstart ↓" << QList<int>{2, 1, 3};
        // By pay group they sort as A (2), B (3), C (1). The ascending orders of the four keys all
        // differ, so a chip wired to the wrong key is noticed.
        QTest::newRow("Gruppe") << int(SortKey::Gruppe) << "Gruppe"
                                << "Gruppe ↑" << QList<int>{2, 3, 1} << "Gruppe ↓" << QList<int>{1, 3, 2};
    }

    void sortChipsSortOnToggle()
    {
        QFETCH(int, key);
        QFETCH(QString, chip);
        QFETCH(QString, firstText);
        QFETCH(QList<int>, firstOrder);
        QFETCH(QString, secondText);
        QFETCH(QList<int>, secondOrder);

        const qint64 anna = m_w->benutzer(QStringLiteral("Anna"));
        // Braces evaluate their entries from left to right, so the services are stored in the
        // order of their numbers. They are dated January, February and March, which makes 3, 2, 1
        // the order with the newest first.
        const Ids ids{
            m_w->dienst(anna, m_w->gemeinde(QStringLiteral("Martin")),
                        m_w->entgelt(QStringLiteral("C"), QStringLiteral("Taufe")),
                        QDateTime(QDate(2024, 1, 7), QTime(10, 0)), QDateTime(QDate(2024, 1, 7), QTime(11, 0))),
            m_w->dienst(anna, m_w->gemeinde(QStringLiteral("Auferstehung")),
                        m_w->entgelt(QStringLiteral("A"), QStringLiteral("Trauung")),
                        QDateTime(QDate(2024, 2, 4), QTime(10, 0)), QDateTime(QDate(2024, 2, 4), QTime(11, 0))),
            m_w->dienst(anna, m_w->gemeinde(QStringLiteral("St. Petri")),
                        m_w->entgelt(QStringLiteral("B"), QStringLiteral("Beerdigung")),
                        QDateTime(QDate(2024, 3, 3), QTime(10, 0)), QDateTime(QDate(2024, 3, 3), QTime(11, 0))),
        };
        // Turns the numbers of the table, which count from 1, into ids: {2, 1, 3} becomes
        // ids.at(1), ids.at(0), ids.at(2). The tables therefore need not know which ids the
        // database hands out.
        const auto order = [&ids](const QList<int> &numbers) {
            Ids expected;
            for (int n : numbers)
                expected << ids.at(n - 1);
            return expected;
        };
        // The list shows the services of the current musician, so the musician has to be set
        // before the screen opens.
        m_w->registry().aktuellerBenutzerProvider().update(anna);
        auto *list = m_w->open<AlleDiensteList>(QStringLiteral("/alle_dienste_list"));
        QCOMPARE(shownIds(list), order({3, 2, 1}));

        QPushButton *button = list->sortChip(SortKey(key));
        // The property holds the bare name of the chip, while its text also carries the arrow for
        // the direction once it is in use.
        QCOMPARE(button->property("label").toString(), chip);
        QVERIFY(toggleByScreenReader(button));
        QCOMPARE(shownIds(list), order(firstOrder));
        QCOMPARE(button->text(), firstText);
        QVERIFY(button->isChecked());
        // The chip is already checked, so this toggle unchecks it. The screen has to turn the
        // direction round and check the chip again, otherwise the list would be sorted by a key
        // that no chip marks.
        QVERIFY(toggleByScreenReader(button));
        QCOMPARE(shownIds(list), order(secondOrder));
        QCOMPARE(button->text(), secondText);
        QVERIFY(button->isChecked());
        // Only the chip of the order in use is marked.
        for (SortKey other : {SortKey::DatumVon, SortKey::GemeindeName, SortKey::Dienstart, SortKey::Gruppe})
            QCOMPARE(list->sortChip(other)->isChecked(), other == SortKey(key));
    }

    void defaultBoxStoresTheMark_data()
    {
        QTest::addColumn<QString>("route");
        // Each query joins the marks of all records, in the order of their ids, into one string of
        // digits. A single number then tells which records are marked, not only how many.
        QTest::addColumn<QString>("defaultOf");  // the query for the records' marks, in the cards' order
        QTest::addColumn<QString>("message");
        QTest::newRow("musician") << "/goto_benutzer"
                                  << "SELECT group_concat(benutzer_default, '') FROM "
                                     "(SELECT benutzer_default FROM benutzer_table ORDER BY benutzer_id)"
                                  << "Der Benutzer Bernd wird auf der Seite zur Erfassung der Diensteinsätze "
                                     "vorausgewählt angezeigt.";
        QTest::newRow("employer") << "/goto_gemeinde"
                                  << "SELECT group_concat(gemeindedefault, '') FROM "
                                     "(SELECT gemeindedefault FROM gemeinde_table ORDER BY gemeinde_id)"
                                  << "Die Gemeinde/Der Dienstgeber St. Petri wird auf der Seite zur Erfassung der "
                                     "Diensteinsätze vorausgewählt angezeigt.";
        QTest::newRow("pay entry") << "/goto_entgelttabelle"
                                   << "SELECT group_concat(entgeltDefault, '') FROM "
                                      "(SELECT entgeltDefault FROM entgelt_tabelle_table ORDER BY entgelt_id)"
                                   << "Der Vergütungssatz B | Trauung wird auf der Seite zur Erfassung der "
                                      "Diensteinsätze vorausgewählt angezeigt.";
    }

    void defaultBoxStoresTheMark()
    {
        QFETCH(QString, route);
        QFETCH(QString, defaultOf);
        QFETCH(QString, message);
        // Two records of each kind are stored, so whichever route the row opens, the list has a
        // second card to mark. Marking the first one could not be told apart from code that simply
        // takes the first record.
        m_w->benutzer(QStringLiteral("Anna"));
        m_w->benutzer(QStringLiteral("Bernd"));
        m_w->gemeinde(QStringLiteral("St. Marien"));
        m_w->gemeinde(QStringLiteral("St. Petri"));
        m_w->entgelt(QStringLiteral("A"), QStringLiteral("Taufe"));
        m_w->entgelt(QStringLiteral("B"), QStringLiteral("Trauung"));
        // "01" reads back as the number 1, "00" as 0.
        QCOMPARE(m_w->count(defaultOf), 0);

        auto *list = m_w->open<MasterDataListSeite>(route);
        QCOMPARE(list->cards().size(), 2);
        // Only the second record may end up marked. If the mark went to the first card the query
        // would give "10", read as 10, and with both marked "11".
        QVERIFY(toggleByScreenReader(list->cards().at(1)->defaultBox()));
        QCOMPARE(m_w->count(defaultOf), 1);  // "01"
        QCOMPARE(lastMessage(), message);
        // The card is looked up anew on every poll, so the check holds whether the list updates
        // its cards after storing or replaces them.
        QTRY_VERIFY(list->cards().at(1)->defaultBox()->isChecked());

        // Toggled again, the mark goes, and nothing is announced.
        const qsizetype messages = m_w->snacks().size();
        QVERIFY(toggleByScreenReader(list->cards().at(1)->defaultBox()));
        QCOMPARE(m_w->count(defaultOf), 0);  // "00"
        QCOMPARE(m_w->snacks().size(), messages);
        QVERIFY(!list->cards().at(1)->defaultBox()->isChecked());
    }

    void colourCirclesChooseOnToggle()
    {
        // -1 in place of an id goes with the route for adding, as in
        // stundenfaktorSetFromOutside(): the form starts without a stored record.
        m_w->registry().editEntgelttabelleItemProvider().update(-1);
        auto *form = m_w->open<EntgeltTabelleAddSeite>(QStringLiteral("/add_entgelttabelle"));
        // Group and kind of service are filled in so that the form can be saved at the end; the
        // colours alone would not make a pay entry.
        form->gruppeField()->lineEdit()->setText(QStringLiteral("D"));
        form->artField()->lineEdit()->setText(QStringLiteral("Chorprobe"));

        QAbstractButton *hellgruen = form->backgroundRow()->circles().at(2);
        QAbstractButton *blau = form->textRow()->circles().at(1);
        // The circles are picked by position, so their names are checked first. If the palette
        // were reordered, the test would stop here and not at a puzzling colour value further
        // down.
        QCOMPARE(hellgruen->accessibleName(), QStringLiteral("Hellgrün"));
        QCOMPARE(blau->accessibleName(), QStringLiteral("Blau"));
        QVERIFY(toggleByScreenReader(hellgruen));
        QVERIFY(toggleByScreenReader(blau));
        QVERIFY(hellgruen->isChecked());
        QVERIFY(blau->isChecked());
        // The choice is an optional, so a row without a colour differs from one with any colour.
        // Here it has to hold the colour of the circle that was toggled.
        QCOMPARE(form->backgroundRow()->selected(), std::optional<QColor>(QColor::fromRgba(0xFFE8F5E9)));

        // Toggling the chosen circle keeps it chosen (one colour is always the choice or none).
        QVERIFY(toggleByScreenReader(blau));
        QVERIFY(blau->isChecked());
        // Another circle takes the choice over.
        QAbstractButton *rot = form->textRow()->circles().at(3);
        QVERIFY(toggleByScreenReader(rot));
        QVERIFY(rot->isChecked());
        // The circles of a row exclude one another even though no click took place: choosing the
        // new one has to release the old one.
        QVERIFY(!blau->isChecked());

        form->saveButton()->click();
        QCOMPARE(m_w->count(QStringLiteral("SELECT count(*) FROM entgelt_tabelle_table")), 1);
        // Colours are stored as 0xAARRGGBB in a 64-bit number. With full alpha the value, here
        // 4293457385, is beyond the range of a signed 32-bit int, hence the LL constants.
        QCOMPARE(m_w->count(QStringLiteral("SELECT backgroundcolor FROM entgelt_tabelle_table")), 0xFFE8F5E9LL);
        // The colour of the last circle chosen, not of the one that was toggled twice before it.
        QCOMPARE(m_w->count(QStringLiteral("SELECT textcolor FROM entgelt_tabelle_table")), 0xFFC62828LL);
    }

    void stundenfaktorSetFromOutside_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        // The text as set, as the form shows it, and the factor stored.
        QTest::newRow("new, setText") << false << "setText" << QString("175") << QString("1,75") << 1.75;
        QTest::newRow("new, accessible value") << false << "value" << QString("175") << QString("1,75") << 1.75;
        // The field puts the digits into the pattern of one digit, a comma and two digits, and
        // shows "#" for a digit that is still missing: "25" becomes "2,5#" and is stored as 2.5,
        // while "175" fills the pattern as "1,75".
        QTest::newRow("new, accessible insert") << false << "insert" << QString("25") << QString("2,5#") << 2.5;
        // One digit leaves both decimals open, which the form shows as "3,##" and stores as 3.0.
        QTest::newRow("edited, setText") << true << "setText" << QString("3") << QString("3,##") << 3.0;
        QTest::newRow("edited, accessible value") << true << "value" << QString("125") << QString("1,25") << 1.25;
        QTest::newRow("edited, accessible replace") << true << "replace" << QString("175") << QString("1,75") << 1.75;
    }

    void stundenfaktorSetFromOutside()
    {
        QFETCH(bool, edit);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(double, stored);

        // The record is also stored in the rows for a new entry. There it only has to stay out of
        // the way, and its factor 2.0 occurs in none of the expected results.
        const qint64 id = m_w->entgelt(QStringLiteral("C"), QStringLiteral("Predigtgottesdienst"));  // factor 2.0
        m_w->registry().editEntgelttabelleItemProvider().update(edit ? id : -1);
        auto *form = m_w->open<EntgeltTabelleAddSeite>(edit ? QStringLiteral("/edit_entgelttabelle")
                                                            : QStringLiteral("/add_entgelttabelle"));
        QLineEdit *faktor = form->faktorField()->lineEdit();
        // Confirms the starting point: an edited form shows the stored factor as "2,0", with a
        // comma and without "#", and a new one is empty.
        QCOMPARE(faktor->text(), edit ? QStringLiteral("2,0") : QString());
        if (!edit) {
            form->gruppeField()->lineEdit()->setText(QStringLiteral("D"));
            form->artField()->lineEdit()->setText(QStringLiteral("Taufe"));
        }

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(faktor);
        QVERIFY(iface);
        // Three ways into the same field: the setter of the widget, the accessible value, and the
        // editable-text interface that works with positions. All of them have to go through the
        // same formatting as typed digits.
        if (how == QLatin1String("setText")) {
            faktor->setText(text);
        } else if (how == QLatin1String("value")) {
            iface->setText(QAccessible::Value, text);
        } else {
            QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
            QVERIFY(editable);
            // Inserting is used only in the row for a new entry, where the field is empty. In the
            // edited form the whole old text is replaced, positions 0 to 3 for "2,0", so none of
            // its digits can mix with the new ones.
            if (how == QLatin1String("insert"))
                editable->insertText(0, text);
            else
                editable->replaceText(0, int(faktor->text().size()), text);
        }
        QCOMPARE(faktor->text(), shown);

        form->saveButton()->click();
        // A new entry has the highest id. If saving had failed, this would find the prepared
        // record instead, whose factor 2.0 does not match any value expected for a new entry, so
        // the comparison below would still catch it.
        const qint64 row = edit ? id : m_w->count(QStringLiteral("SELECT max(entgelt_id) FROM entgelt_tabelle_table"));
        const std::optional<Entgelt> saved = m_w->registry().entgeltRepositoryProvider().getById(row);
        QVERIFY(saved);
        // Optionals are compared exactly, without the tolerance QCOMPARE grants to plain doubles.
        // That works because 1.25, 1.75, 2.5 and 3.0 have exact binary forms; a factor such as 1.1
        // would depend on how the text is converted.
        QCOMPARE(saved->stundenFaktor, std::optional<double>(stored));
        if (edit)
            QCOMPARE(lastMessage(), QStringLiteral("Daten von C wurden aktualisiert."));
    }
};

QTEST_MAIN(TstScreenReaderActions)
#include "tst_screen_reader_actions.moc"
