/*
 * Checks the conversions between typed text and stored values: dates as yyyymmdd integers,
 * decimals with comma or point, e-mail addresses and the three-digit factor field. Most cases are
 * tables: QtTest runs a slot such as numbers() once for each row that numbers_data() adds, and
 * QFETCH takes the columns by name, so the names and types in both slots must agree. A column has
 * to hold some value, so "no result" is written as -1 or as an invalid QVariant and turned into an
 * empty optional before the comparison. The rows share no state, except that faktorPattern feeds
 * the text from one edit into the next.
 */
#include <QtTest>
#include <optional>

#include "models/date_number.h"
#include "services/master_data/master_data_input.h"
#include "vars_und_consts.h"

// What the master-data forms and the setup wizard read from typed text, and how they show numbers.
class TestMasterDataInput : public QObject
{
    Q_OBJECT

private slots:
    // Two answers are tested together: whether the field may be saved, and what it is stored as.
    // Empty text is valid and stores nothing, so its row has true and -1. The stored form is year
    // * 10000 + month * 100 + day: 21.03.1975 gives 19750000 + 300 + 21 = 19750321.
    void dateCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("stored");  // -1: none
        QTest::newRow("empty") << "" << true << qint64(-1);
        QTest::newRow("21.03.1975") << "21.03.1975" << true << qint64(19750321);
        QTest::newRow("29.02.2024, a leap year") << "29.02.2024" << true << qint64(20240229);
        QTest::newRow("29.02.2023 does not exist") << "29.02.2023" << false << qint64(-1);
        // QDate refuses such a day, but plain date arithmetic would carry it over to 2 March, so
        // the text has to be refused rather than moved.
        QTest::newRow("31.02.2024 would roll over") << "31.02.2024" << false << qint64(-1);
        QTest::newRow("month 13") << "01.13.2024" << false << qint64(-1);
        QTest::newRow("day 0") << "00.03.2024" << false << qint64(-1);
        QTest::newRow("eight characters") << "12.03.24" << false << qint64(-1);
        QTest::newRow("year 0000") << "01.01.0000" << false << qint64(-1);
        // Together with the next row this fixes the lower limit: the last day of 999 is refused
        // and the first day of 1000 is taken. From 1000 on, the stored number has eight digits
        // without padding.
        QTest::newRow("year 0999") << "31.12.0999" << false << qint64(-1);
        QTest::newRow("year 1000") << "01.01.1000" << true << qint64(10000101);
        QTest::newRow("letters") << "1a.03.2024" << false << qint64(-1);
        // These are Arabic-Indic digits in the right layout. QChar::isDigit accepts them, so a
        // check built on it would let them through; the row demands ASCII digits.
        QTest::newRow("other digits") << "٠٧.٠٣.١٩٨٥" << false << qint64(-1);
    }

    void dateCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, stored);
        QCOMPARE(DateNumber::isValidDate(text), valid);
        // The conversion is compared for valid text alone; the rows with false say nothing about
        // what fromDisplay returns.
        if (valid)
            QCOMPARE(DateNumber::fromDisplay(text), stored < 0 ? std::nullopt : std::optional<qint64>(stored));
    }

    void dateParts()
    {
        QCOMPARE(DateNumber::convertDatumZuDate(QStringLiteral("21.03.1975")), QStringLiteral("19750321"));
        // The text form pads the year to four digits, so 987 becomes 0987 and the result keeps its
        // eight characters.
        QCOMPARE(DateNumber::toOriginalFormatString(QDate(987, 3, 1)), QStringLiteral("09870301"));
        QCOMPARE(DateNumber::toDisplay(20240315), QStringLiteral("15.03.2024"));
        QCOMPARE(DateNumber::toDisplay(2024), QString());
        // With its minus sign this number is also eight characters long, so looking at the length
        // alone would take it for a date.
        QCOMPARE(DateNumber::toDisplay(-1234567), QString());
        QCOMPARE(DateNumber::toDisplay(std::nullopt), QString());
    }

    // Stricter than dateCheck in one point: empty text gives no date here, while isValidDate lets
    // it pass. Blanks around the date are not trimmed away either.
    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");  // -1: none
        QTest::newRow("tt.mm.jjjj") << "07.03.1985" << qint64(19850307);
        QTest::newRow("leap day") << "29.02.2024" << qint64(20240229);
        QTest::newRow("single digits") << "7.3.1985" << qint64(-1);
        QTest::newRow("iso") << "1985-03-07" << qint64(-1);
        QTest::newRow("leading blank") << " 07.03.1985" << qint64(-1);
        QTest::newRow("trailing blank") << "07.03.1985 " << qint64(-1);
        QTest::newRow("31 February") << "31.02.1985" << qint64(-1);
        QTest::newRow("no leap year") << "29.02.2023" << qint64(-1);
        QTest::newRow("month 13") << "01.13.1985" << qint64(-1);
        QTest::newRow("day 0") << "00.03.1985" << qint64(-1);
        QTest::newRow("two-digit year") << "07.03.85" << qint64(-1);
        QTest::newRow("year below 1000") << "07.03.0985" << qint64(-1);
        // The trailing point makes a fourth, empty part when the text is split at the points,
        // although the first three parts form a good date.
        QTest::newRow("four parts") << "07.03.1985." << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("other digits") << "٠٧.٠٣.١٩٨٥" << qint64(-1);
    }

    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(DateNumber::parseDate(text), expected < 0 ? std::nullopt : std::optional<qint64>(expected));
    }

    // Reading and accepting are separate questions. Empty text has no number but is a valid
    // amount, and -1,5 is read as -1.5 but is not a valid amount, so neither column can be derived
    // from the other.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("read");  // invalid: none
        QTest::addColumn<bool>("validAmount");
        QTest::newRow("empty") << "" << QVariant() << true;
        QTest::newRow("only blanks count as empty") << "  " << QVariant() << true;
        QTest::newRow("comma") << "19,5" << QVariant(19.5) << true;
        QTest::newRow("point") << "19.20" << QVariant(19.2) << true;
        QTest::newRow("whole") << "39" << QVariant(39.0) << true;
        QTest::newRow("zero") << "0" << QVariant(0.0) << true;
        QTest::newRow("negative") << "-1,5" << QVariant(-1.5) << false;
        QTest::newRow("letters") << "abc" << QVariant() << false;
        QTest::newRow("two commas") << "1,2,3" << QVariant() << false;
        QTest::newRow("not a number") << "nan" << QVariant() << false;
        QTest::newRow("infinity") << "inf" << QVariant() << false;
        QTest::newRow("too large") << "1e999" << QVariant() << false;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, read);
        QFETCH(bool, validAmount);
        const std::optional<double> value = MasterDataInput::readNumber(text);
        // Presence is compared first, so the value is read from the optional just when there is
        // one.
        QCOMPARE(value.has_value(), read.isValid());
        if (value)
            QCOMPARE(*value, read.toDouble());
        QCOMPARE(MasterDataInput::isValidAmount(text), validAmount);
    }

    void wholeNumbers()
    {
        QCOMPARE(MasterDataInput::readWholeNumber(QStringLiteral("4")), std::optional<qint64>(4));
        QCOMPARE(MasterDataInput::readWholeNumber(QStringLiteral("")), std::nullopt);
        // The whole text must be a number: the leading 4 is not picked out of "4a", nor out of
        // "4,5".
        QCOMPARE(MasterDataInput::readWholeNumber(QStringLiteral("4a")), std::nullopt);
        QCOMPARE(MasterDataInput::readWholeNumber(QStringLiteral("4,5")), std::nullopt);
    }

    // As few decimals as the value needs, but at least one: 39 shows as 39.0, while 1.75 keeps
    // both places. The two forms differ in the separator alone.
    void shortestDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("comma");
        QTest::newRow("39") << 39.0 << "39.0"
                            << "39,0";
        QTest::newRow("19.5") << 19.5 << "19.5"
                              << "19,5";
        QTest::newRow("1.75") << 1.75 << "1.75"
                              << "1,75";
        QTest::newRow("20") << 20.0 << "20.0"
                            << "20,0";
        QTest::newRow("0.1") << 0.1 << "0.1"
                             << "0,1";
        QTest::newRow("0") << 0.0 << "0.0"
                           << "0,0";
        QTest::newRow("23.75") << 23.75 << "23.75"
                               << "23,75";
    }

    void shortestDecimal()
    {
        QFETCH(double, value);
        QFETCH(QString, point);
        QFETCH(QString, comma);
        QCOMPARE(MasterDataInput::shortestDecimal(value), point);
        QCOMPARE(MasterDataInput::shortestDecimalComma(value), comma);
    }

    // An empty or blank field passes, so the address is optional. Once there is text, blanks
    // count: the same address with one trailing blank is refused. After the @ there must be a dot,
    // not at either end and not doubled.
    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty passes") << "" << true;
        QTest::newRow("plain") << "kantor@example.de" << true;
        QTest::newRow("sub-domain, plus") << "a.b+c@mail.kirche.example.org" << true;
        QTest::newRow("umlaut") << "jürgen@müller.de" << true;
        QTest::newRow("no @") << "kantor.example.de" << false;
        QTest::newRow("two @") << "a@b@example.de" << false;
        QTest::newRow("blank inside") << "kan tor@example.de" << false;
        QTest::newRow("trailing blank") << "kantor@example.de " << false;
        QTest::newRow("only blanks count as empty") << "   " << true;
        QTest::newRow("no dot in the domain") << "kantor@localhost" << false;
        QTest::newRow("dot at the end") << "kantor@example." << false;
        QTest::newRow("dot at the start of the domain") << "kantor@.example.de" << false;
        QTest::newRow("nothing before @") << "@example.de" << false;
        QTest::newRow("two dots") << "kantor@example..de" << false;
    }

    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(MasterDataInput::isValidEmail(text), valid);
    }

    void blank()
    {
        QVERIFY(MasterDataInput::isBlank(QString()));
        QVERIFY(MasterDataInput::isBlank(QStringLiteral("  \t ")));
        QVERIFY(!MasterDataInput::isBlank(QStringLiteral(" x ")));
    }

    // The field shows one digit, a comma and two places, with "#" for a place not yet filled. For
    // "2, 5": typing 2 shows "2,##"; typing 5 at the end hands over "2,##5", whose digits 2 and 5
    // give "2,5#". Both lists need the same length, since shown is read with the index of steps.
    void faktorPattern_data()
    {
        QTest::addColumn<QStringList>("steps");  // the field's text after each edit
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<double>("stored");
        // Typing digit by digit: the field hands over its old text plus the new character.
        QTest::newRow("3") << QStringList{"3"} << QStringList{"3,##"} << 3.0;
        QTest::newRow("2, 5") << QStringList{"2", "2,##5"} << QStringList{"2,##", "2,5#"} << 2.5;
        QTest::newRow("1, 7, 5") << QStringList{"1", "1,##7", "1,7#5"} << QStringList{"1,##", "1,7#", "1,75"} << 1.75;
        QTest::newRow("a fourth digit is dropped")
            << QStringList{"1", "1,##7", "1,7#5", "1,759"} << QStringList{"1,##", "1,7#", "1,75", "1,75"} << 1.75;
        QTest::newRow("letters are dropped") << QStringList{"x", "4"} << QStringList{"", "4,##"} << 4.0;
        QTest::newRow("pasted with a point") << QStringList{"2.25"} << QStringList{"2,25"} << 2.25;
        // Deleting "#" or the comma takes the last digit away instead.
        QTest::newRow("backspace") << QStringList{"1", "1,##7", "1,7"} << QStringList{"1,##", "1,7#", "1,##"} << 1.0;
        // Removing one "#" from "3,##" leaves the digit 3 unchanged, so the edit takes that digit
        // and the field becomes empty. The stored 1.5 is then the fallback passed when saving.
        QTest::newRow("deleted to empty") << QStringList{"3", "3,#"} << QStringList{"3,##", ""} << 1.5;
    }

    void faktorPattern()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        QFETCH(double, stored);
        QString text;
        for (int i = 0; i < steps.size(); ++i) {
            // The old text is needed as well as the new one: "1,7" after "1,7#" is a deletion and
            // must give "1,##", which the new text alone does not tell.
            text = MasterDataInput::faktorEdit(text, steps[i]);
            QCOMPARE(text, shown[i]);
        }
        const QString saved = MasterDataInput::faktorZumSpeichern(text, QStringLiteral("1.5"));
        QCOMPARE(MasterDataInput::readNumber(saved), std::optional<double>(stored));
    }

    void faktorZumSpeichern()
    {
        // For saving, open places become zeros and the comma a point. An empty field returns the
        // fallback text unchanged, so "1.5" stays "1.5" and is not padded to "1.50".
        QCOMPARE(MasterDataInput::faktorZumSpeichern(QStringLiteral("3,##"), QStringLiteral("1.5")),
                 QStringLiteral("3.00"));
        QCOMPARE(MasterDataInput::faktorZumSpeichern(QStringLiteral("2,5#"), QStringLiteral("1.5")),
                 QStringLiteral("2.50"));
        QCOMPARE(MasterDataInput::faktorZumSpeichern(QString(), QStringLiteral("1.5")), QStringLiteral("1.5"));
        QCOMPARE(MasterDataInput::faktorMuster(QStringLiteral("12345")), QStringLiteral("1,23"));
    }

    void exams()
    {
        // The whole list is compared, so the order counts as well as the wording.
        QCOMPARE(abcdItems(), (QStringList{"ohne Prüfung", "D-Prüfung", "C-Prüfung", "B-Prüfung", "A-Prüfung"}));
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the moc output has to be included below it;
// without that the meta-object code would be missing when linking.
QTEST_GUILESS_MAIN(TestMasterDataInput)
#include "tst_master_data_input.moc"
