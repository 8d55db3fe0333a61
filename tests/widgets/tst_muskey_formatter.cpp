/*
 * Tests the date mask from the inside out. First the formatter is called as a plain function that
 * takes the value before an edit and the raw value after it and returns what to show, with fixed
 * cases and then random ones. Next the mask is bound to a real line edit and fed by keys,
 * clipboard, setText() and the accessibility interface. Last comes the separate conversion of
 * stored date numbers into dotted text.
 */
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QtTest>

#include "models/date_number.h"
#include "widgets/muskey_binding.h"
#include "widgets/muskey_formatter.h"

using Value = MuskeyFormatter::Value;
// Needed for the table columns of edits(), which store values of this type in a QVariant. It has
// to stand at global scope.
Q_DECLARE_METATYPE(MuskeyFormatter::Value)

namespace {

// A text the date mask may show: digits where the mask has "#", the mask's dots elsewhere, never longer.
bool fitsDateShape(const QString &text)
{
    const QString mask = QStringLiteral("##.##.####");
    // Checked first, because the loop indexes the mask with positions of the text and would
    // otherwise run past its end.
    if (text.size() > mask.size())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        // At a "#" the text needs a digit, elsewhere the mask's own character. So "15.0" passes,
        // while "150" fails at index 2, where the dot belongs. Shorter texts pass as long as they
        // match so far, the empty one included.
        if (mask.at(i) == QLatin1Char('#') ? !text.at(i).isDigit() : text.at(i) != mask.at(i))
            return false;
    }
    return true;
}

}  // namespace

class TstMuskeyFormatter : public QObject
{
    Q_OBJECT

private slots:
    void edits_data();
    void edits();
    void randomEditsKeepTheShape();
    void randomPairsNeverLeaveTheText();
    void typingIntoTheField();
    void pastingAndSettingText();
    void accessibilityInterfaceIsMasked();
    void rawDateNumbers_data();
    void rawDateNumbers();
};

void TstMuskeyFormatter::edits_data()
{
    // "before" is the field ahead of the edit, "after" is what the raw edit would leave, and
    // "shown" is what the mask must make of it. A value holds text and cursor; a third argument
    // sets the other end of a selection.
    QTest::addColumn<Value>("before");
    QTest::addColumn<Value>("after");
    QTest::addColumn<Value>("shown");

    // Typing 1 5 0 3 2 0 2 4 one by one.
    QTest::newRow("1") << Value("", 0) << Value("1", 1) << Value("1", 1);
    QTest::newRow("15") << Value("1", 1) << Value("15", 2) << Value("15", 2);
    // The dot is written together with the digit after it, not right after "15". The cursor moves
    // from 3 to 4 because the new dot stands to its left.
    QTest::newRow("15.0") << Value("15", 2) << Value("150", 3) << Value("15.0", 4);
    QTest::newRow("15.03") << Value("15.0", 4) << Value("15.03", 5) << Value("15.03", 5);
    QTest::newRow("15.03.2") << Value("15.03", 5) << Value("15.032", 6) << Value("15.03.2", 7);
    QTest::newRow("15.03.20") << Value("15.03.2", 7) << Value("15.03.20", 8) << Value("15.03.20", 8);
    QTest::newRow("15.03.202") << Value("15.03.20", 8) << Value("15.03.202", 9) << Value("15.03.202", 9);
    QTest::newRow("15.03.2024") << Value("15.03.202", 9) << Value("15.03.2024", 10) << Value("15.03.2024", 10);
    // Refused input keeps text and cursor.
    QTest::newRow("ninth digit") << Value("15.03.2024", 10) << Value("15.03.20245", 11) << Value("15.03.2024", 10);
    QTest::newRow("letter at end") << Value("15.03.2024", 10) << Value("15.03.2024a", 11) << Value("15.03.2024", 10);
    QTest::newRow("letter inside") << Value("15.03", 2) << Value("15x.03", 3) << Value("15.03", 2);
    // Separators typed by the user.
    QTest::newRow("dot after 15") << Value("15", 2) << Value("15.", 3) << Value("15.", 3);
    // A dot is accepted only where the mask has one. After a single digit of the day it is
    // refused, and the text does not become "01.".
    QTest::newRow("dot after 1") << Value("1", 1) << Value("1.", 2) << Value("1", 1);
    // A typed slash is refused here, although slashes in a pasted date are turned into dots below.
    QTest::newRow("slash after 15") << Value("15", 2) << Value("15/", 3) << Value("15", 2);
    QTest::newRow("dot inside jumps") << Value("15.03", 1) << Value("1.5.03", 2) << Value("15.03", 4);
    QTest::newRow("digit after typed dot") << Value("15.", 3) << Value("15.0", 4) << Value("15.0", 4);
    // Deleting.
    QTest::newRow("delete after dot") << Value("15.0", 4) << Value("15.", 3) << Value("15", 2);
    // The digits are still 1503, so the dot comes back. The cursor ends up left of it, so the next
    // Backspace reaches the 5 and the user is not stuck at the dot.
    QTest::newRow("delete the dot") << Value("15.03", 3) << Value("1503", 2) << Value("15.03", 2);
    // The remaining digits 5032024 close up and are grouped again. The mask looks at the shape
    // alone: 50 as a day and 32 as a month are let through.
    QTest::newRow("delete inside") << Value("15.03.2024", 1) << Value("5.03.2024", 0) << Value("50.32.024", 0);
    QTest::newRow("delete last digit") << Value("1", 1) << Value("", 0) << Value("", 0);
    QTest::newRow("replaced by a blank") << Value("12", 2) << Value(" ", 1) << Value("", 0);
    QTest::newRow("delete typed dot") << Value("15.", 3) << Value("15", 2) << Value("15", 2);
    // Pasting and replacing a selection.
    QTest::newRow("paste slashes") << Value("", 0) << Value("01/02/2023", 10) << Value("01.02.2023", 10);
    // Separators are dropped and the digits grouped afresh.
    QTest::newRow("paste blanks") << Value("", 0) << Value("01 02 2023", 10) << Value("01.02.2023", 10);
    // The cursor goes from 8 to 10 because two dots are inserted before it.
    QTest::newRow("paste digits") << Value("", 0) << Value("24122024", 8) << Value("24.12.2024", 10);
    // Ten characters are no longer than the mask, but ten digits are more than its eight places.
    // The paste is refused as a whole, not cut to fit, and the old "1" stays.
    QTest::newRow("paste too long") << Value("1", 1) << Value("1240120241", 10) << Value("1", 1);
    QTest::newRow("paste text") << Value("", 0) << Value("morgen", 6) << Value("", 0);
    QTest::newRow("replace selection") << Value("15.03.2024", 10, 0) << Value("3", 1) << Value("3", 1);
    // Positions 2 to 5, the part ".03", are removed. The digits 152024 become "15.20.24", and the
    // cursor stays at 2, in front of the dot.
    QTest::newRow("delete selection") << Value("15.03.2024", 5, 2) << Value("152024", 2) << Value("15.20.24", 2);
    // A cursor past the end is treated as the end: 99 counts as 3 in "150" and becomes 4 once the
    // dot is added.
    QTest::newRow("cursor out of range") << Value("15", 99) << Value("150", 99) << Value("15.0", 4);
}

void TstMuskeyFormatter::edits()
{
    QFETCH(Value, before);
    QFETCH(Value, after);
    QFETCH(Value, shown);
    const Value result = MuskeyFormatter::datumMaske().formatEditUpdate(before, after);
    QCOMPARE(result.text, shown.text);
    QCOMPARE(result.cursor, shown.cursor);
    // The result must be a bare cursor, even for the rows that start with a selection.
    QVERIFY(!result.hasSelection());
}

// A long session of random typing, deleting and pasting always shows a text of the date's shape.
void TstMuskeyFormatter::randomEditsKeepTheShape()
{
    const MuskeyFormatter mask = MuskeyFormatter::datumMaske();
    const QString alphabet = QStringLiteral("0123456789.:/ -aZ#@ä");
    // The fixed seed makes a failing run repeatable.
    QRandomGenerator random(20240315);
    Value current("", 0);
    for (int step = 0; step < 20000; ++step) {
        Value next = current;
        const int size = int(current.text.size());
        const int a = random.bounded(size + 1);
        const int b = random.bounded(size + 1);
        // The two random positions are sorted into a range to replace. It may be empty, and then
        // the edit is a pure insertion.
        const int from = std::min(a, b);
        const int to = std::max(a, b);
        QString inserted;
        // One of three kinds: delete only, type one character, or paste 1 to 11 characters, since
        // the upper limit of bounded() is exclusive.
        const int kind = random.bounded(3);
        const int length = kind == 0 ? 0 : kind == 1 ? 1 : random.bounded(1, 12);
        for (int i = 0; i < length; ++i)
            inserted += alphabet.at(random.bounded(int(alphabet.size())));
        // Builds the raw edit as a field would. With "15.03", from 1, to 3 and "7" inserted, the
        // text is "1703" and the cursor 2.
        next.text = current.text.left(from) + inserted + current.text.mid(to);
        next.cursor = next.anchor = from + int(inserted.size());
        // Cursor and anchor are drawn separately, so the old value may hold a selection in either
        // direction or a bare cursor at either end.
        const Value before(current.text, random.bounded(2) ? from : to, random.bounded(2) ? to : from);
        // The answer is the starting point of the next step, so the mask has to cope with its own
        // output over the whole session.
        current = mask.formatEditUpdate(before, next);
        QVERIFY2(fitsDateShape(current.text), qPrintable(current.text));
        QVERIFY(current.cursor >= 0 && current.cursor <= current.text.size());
    }
}

// Any pair of texts and cursors, also nonsense ones: the answer is the old text, the new one or a
// text of the date's shape, with the cursor inside it.
void TstMuskeyFormatter::randomPairsNeverLeaveTheText()
{
    const MuskeyFormatter mask = MuskeyFormatter::datumMaske();
    // Dots, slashes and blanks appear twice so that they are drawn more often. The last character
    // is a letter outside ASCII.
    const QString alphabet = QStringLiteral("0123456789..//  x\u00E4");
    QRandomGenerator random(7);
    // Gives 0 to 13 characters, so some texts are longer than the ten places of the mask.
    auto randomText = [&] {
        QString text;
        const int length = random.bounded(14);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString oldText = randomText();
        const QString newText = randomText();
        // Positions run from -2 to 15, so they also fall before the start and behind the end of
        // the text.
        const Value before(oldText, random.bounded(-2, 16), random.bounded(-2, 16));
        const Value after(newText, random.bounded(-2, 16));
        const Value result = mask.formatEditUpdate(before, after);
        // The old text is random here and need not have the date's shape, so getting it back
        // unchanged counts as a valid answer.
        QVERIFY(result.text == oldText || result.text == newText || fitsDateShape(result.text));
        QVERIFY(result.cursor >= 0 && result.cursor <= result.text.size());
    }
}

void TstMuskeyFormatter::typingIntoTheField()
{
    QLineEdit edit;
    MuskeyBinding *binding = MuskeyBinding::bind(&edit, MuskeyFormatter::datumMaske());
    QStringList seen;
    connect(binding, &MuskeyBinding::shownTextChanged, &edit, [&](const QString &text) { seen << text; });
    // Sends one key at a time, so the mask sees eight separate edits. Eight digits give ten
    // characters.
    QTest::keyClicks(&edit, QStringLiteral("15032024"));
    QCOMPARE(edit.text(), QStringLiteral("15.03.2024"));
    QCOMPARE(edit.cursorPosition(), 10);
    // The field is full, so a digit, a letter and a dot are refused in turn.
    QTest::keyClicks(&edit, QStringLiteral("9x."));
    QCOMPARE(edit.text(), QStringLiteral("15.03.2024"));
    // Listeners of the binding saw each shown text once, never a refused one.
    QCOMPARE(seen, (QStringList{QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("15.0"),
                                QStringLiteral("15.03"), QStringLiteral("15.03.2"), QStringLiteral("15.03.20"),
                                QStringLiteral("15.03.202"), QStringLiteral("15.03.2024")}));

    // Backspace over the last digit of the month, then over the dot the mask had written.
    edit.setCursorPosition(5);
    // Removes the 3 from "15.03.2024". The digits 1502024 close up to "15.02.024", and the cursor
    // stands behind the 0, at 4.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("15.02.024"));
    QCOMPARE(edit.cursorPosition(), 4);
    edit.setCursorPosition(3);
    // This time Backspace hits the dot. The text stays the same and only the cursor steps over the
    // dot, from 3 to 2.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("15.02.024"));
    QCOMPARE(edit.cursorPosition(), 2);

    // A selection replaced by typing.
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("3"));
    QCOMPARE(edit.text(), QStringLiteral("3"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QString());
    // Clearing the field is reported too, as an empty text.
    QCOMPARE(seen.last(), QString());
}

void TstMuskeyFormatter::pastingAndSettingText()
{
    QLineEdit edit;
    MuskeyBinding::bind(&edit, MuskeyFormatter::datumMaske());
    QGuiApplication::clipboard()->setText(QStringLiteral("01/02/2023"));
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("01.02.2023"));
    QCOMPARE(edit.cursorPosition(), 10);

    // A paste that does not fit leaves the field as it was.
    edit.setText(QStringLiteral("1"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Ostersonntag"));
    // Moves the cursor to the end without marking the text, so the paste is added to the "1"
    // instead of replacing it.
    edit.end(false);
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("1"));

    // Text set by the program (a stored date read into a form) gets its dots as well.
    edit.setText(QStringLiteral("21031975"));
    QCOMPARE(edit.text(), QStringLiteral("21.03.1975"));

    // A field that already holds text when it is bound.
    QLineEdit filled(QStringLiteral("24122024"));
    // bind() formats the text already in the field at once, without waiting for an edit.
    MuskeyBinding::bind(&filled, MuskeyFormatter::datumMaske());
    QCOMPARE(filled.text(), QStringLiteral("24.12.2024"));
}

// Screen readers and other assistive tools write through the accessibility interface.
void TstMuskeyFormatter::accessibilityInterfaceIsMasked()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    MuskeyBinding::bind(edit, MuskeyFormatter::datumMaske());
    window.show();
    // The interface belongs to Qt's own cache, so the test must not delete it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(iface);
    // QAccessible::Value names the part of the widget to write. It has nothing to do with the
    // Value alias above.
    iface->setText(QAccessible::Value, QStringLiteral("01/02/2023"));
    QCOMPARE(edit->text(), QStringLiteral("01.02.2023"));
    // There is no digit in this text, so it is refused and the earlier date stays. An assistive
    // tool must not be able to empty the field by accident.
    iface->setText(QAccessible::Value, QStringLiteral("kein Datum"));
    QCOMPARE(edit->text(), QStringLiteral("01.02.2023"));

    QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
    QVERIFY(editable);
    // The end offset is exclusive, so 0 to 10 covers all ten characters.
    editable->deleteText(0, 10);
    QCOMPARE(edit->text(), QString());
    // Four characters go in and five are shown because of the added dot. That is why the next
    // insertion uses position 5 as the end.
    editable->insertText(0, QStringLiteral("1503"));
    QCOMPARE(edit->text(), QStringLiteral("15.03"));
    editable->insertText(5, QStringLiteral("x"));
    QCOMPARE(edit->text(), QStringLiteral("15.03"));
}

void TstMuskeyFormatter::rawDateNumbers_data()
{
    QTest::addColumn<std::optional<qint64>>("value");
    QTest::addColumn<QString>("shown");
    // The number reads as year, month, day: 20240315 splits into 2024, 03 and 15 and is shown in
    // reverse order with dots.
    QTest::newRow("date") << std::optional<qint64>(20240315) << QStringLiteral("15.03.2024");
    QTest::newRow("birth date") << std::optional<qint64>(19750321) << QStringLiteral("21.03.1975");
    // Four digits or nine are not a complete date. The answer is an empty text, not a partial
    // date, and a missing value gives the same.
    QTest::newRow("year only") << std::optional<qint64>(2024) << QString();
    QTest::newRow("nine digits") << std::optional<qint64>(202403150) << QString();
    QTest::newRow("none") << std::optional<qint64>() << QString();
}

void TstMuskeyFormatter::rawDateNumbers()
{
    QFETCH(std::optional<qint64>, value);
    QFETCH(QString, shown);
    // A free function that takes the number directly; neither the mask nor a field is involved.
    QCOMPARE(convertRawDateZumDatumMitPunkt(value), shown);
}

QTEST_MAIN(TstMuskeyFormatter)
#include "tst_muskey_formatter.moc"
