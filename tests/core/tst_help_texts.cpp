/*
 * Pins down the fixed texts and small lookups of the program: help topics, the encoding of mail
 * parameters, the support mail link, the colours of the groups and the version strings. Tables in
 * the _data slots feed the slots of the same name, and the help texts are compared with a separate
 * copy from helpTextsAsWritten. The version is written out in both the mail body and the version
 * strings, so a new version means changing both places.
 */
#include <QColor>
#include <QtTest>

#include "help_texts.h"
#include "support/help_texts_as_written.h"
#include "vars_und_consts.h"

class TestHelpTexts : public QObject
{
    Q_OBJECT

private slots:
    void everyTopicHasItsText_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("text");
        // The topic doubles as the row name, so a failure in the log shows which text differs.
        for (const auto &[topic, text] : helpTextsAsWritten())
            QTest::newRow(qPrintable(topic)) << topic << text;
    }

    void everyTopicHasItsText()
    {
        QFETCH(QString, topic);
        QFETCH(QString, text);
        // Checked apart from the text, because text() answers an unlisted topic with a fallback
        // sentence instead of failing.
        QVERIFY(HelpTexts::topics().contains(topic));
        QCOMPARE(HelpTexts::text(topic), text);
    }

    // Completes the test above: if every written topic is listed and both counts agree, topics()
    // has no extra entry, as long as the written names are distinct.
    void noOtherTopics() { QCOMPARE(HelpTexts::topics().size(), helpTextsAsWritten().size()); }

    void unknownTopic_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::newRow("unknown") << "gibt_es_nicht";
        QTest::newRow("empty") << "";
        QTest::newRow("case matters") << "Hauptseite";
    }

    void unknownTopic()
    {
        QFETCH(QString, topic);
        QCOMPARE(HelpTexts::text(topic), QStringLiteral("Keine Hilfe verfügbar."));
    }

    void encodeQueryParameters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");

        // These marks stay as they are, as in JavaScript's encodeURIComponent.
        // QUrl::toPercentEncoding would by default also encode ! * ' ( ), so it needs them as
        // exceptions.
        QTest::newRow("kept characters") << "k"
                                         << "azAZ09-_.!~*'()"
                                         << "k=azAZ09-_.!~*'()";
        // A blank becomes %20, not the plus sign of web forms, which mail programs may show
        // literally.
        QTest::newRow("blank and line break") << "body"
                                              << "a b\nc"
                                              << "body=a%20b%0Ac";
        QTest::newRow("umlauts") << "s"
                                 << "für Übezeit ß"
                                 << "s=f%C3%BCr%20%C3%9Cbezeit%20%C3%9F";
        QTest::newRow("typographic quotes") << "q"
                                            << "„x“"
                                            << "q=%E2%80%9Ex%E2%80%9C";
        // A bare & or = would be read as a separator, and a bare % as the start of an escape, so %
        // itself turns into %25.
        QTest::newRow("reserved characters") << "r"
                                             << "a&b=c?d/e:f,g@h#i+j%k"
                                             << "r=a%26b%3Dc%3Fd%2Fe%3Af%2Cg%40h%23i%2Bj%25k";
        QTest::newRow("key is encoded too") << "a b&c"
                                            << ""
                                            << "a%20b%26c=";
        // QString holds this character as two UTF-16 units. They must be converted together to
        // give the four UTF-8 bytes F0 9F 98 8E; encoding unit by unit would break it.
        QTest::newRow("emoji") << "e"
                               << "😎"
                               << "e=%F0%9F%98%8E";
    }

    void encodeQueryParameters()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(HelpTexts::encodeQueryParameters({{key, value}}), expected);
    }

    void encodeQueryParametersKeepsInsertionOrder()
    {
        // The keys are deliberately not in alphabetical order: a sorted container such as QMap
        // would put a first and fail.
        QCOMPARE(HelpTexts::encodeQueryParameters({{QStringLiteral("subject"), QStringLiteral("x y")},
                                                   {QStringLiteral("body"), QStringLiteral("z")},
                                                   {QStringLiteral("a"), QStringLiteral("1")}}),
                 QStringLiteral("subject=x%20y&body=z&a=1"));
        QCOMPARE(HelpTexts::encodeQueryParameters({}), QString());
    }

    void supportMail()
    {
        const QStringList recipients = HelpTexts::supportRecipients();
        // Guards the at(0) and at(1) below, since QCOMPARE leaves the slot on a mismatch.
        QCOMPARE(recipients.size(), 2);

        const QString expectedSubject = QStringLiteral(
            "subject=App%20f%C3%BCr%20%E2%80%9EKirchenmusikalische%20Dienste%E2%80%9C%20in%20der%20OSKV");
        // Adjacent literals are joined, so "in%" and "20Windows" give in%20Windows. Line breaks in
        // the mail are a lone %0A.
        const QString expectedBody = QStringLiteral(
            "body=Sehr%20geehrter%20Herr%20Tolmer%2C%0A"
            "ich%20benutze%20die%20App%20%E2%80%9Evestradienste%E2%80%9C%20Version%3A%202.0.0-dev.1%20Beta%20in%"
            "20Windows.%0A"
            "Dazu%20habe%20ich%20folgende%0A"
            "Fragen%3A%0A"
            "Vorschl%C3%A4ge%3A%0A"
            "Fehlermeldungen%3A%0A");
        const QString expected = QStringLiteral("mailto:") + recipients.at(0) + QLatin1Char(',') + recipients.at(1) +
                                 QLatin1Char('?') + expectedSubject + QLatin1Char('&') + expectedBody;
        QCOMPARE(HelpTexts::supportMailLink(), expected);

        // The QUrl handed to the mail program carries exactly these bytes.
        const QUrl url = HelpTexts::supportMailUrl();
        // QUrl parses and re-encodes what it is given, so the comparison of toEncoded() shows that
        // no escape was changed or encoded twice.
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(QString::fromUtf8(url.toEncoded()), expected);
    }

    void gruppenFarbe_data()
    {
        QTest::addColumn<QString>("gruppe");
        QTest::addColumn<bool>("hatFarbe");
        QTest::addColumn<quint32>("argb");

        // The number is alpha, red, green, blue: 0xFF9C27B0 is opaque with red 0x9C, green 0x27
        // and blue 0xB0, the layout rgba() returns.
        QTest::newRow("A") << "A" << true << 0xFF9C27B0u;
        QTest::newRow("B") << "B" << true << 0xFFFF9800u;
        QTest::newRow("C") << "C" << true << 0xFF4CAF50u;
        QTest::newRow("D") << "D" << true << 0xFF795548u;
        QTest::newRow("I") << "I" << true << 0xFFFFC107u;
        QTest::newRow("M") << "M" << true << 0xFFF44336u;
        QTest::newRow("U") << "U" << true << 0xFF7C4DFFu;
        QTest::newRow("V") << "V" << true << 0xFF00BCD4u;
        // The name must match exactly, without folding case, trimming or comparing prefixes. The 0
        // in these rows is a filler that isn't compared.
        QTest::newRow("lower-case a") << "a" << false << 0u;
        QTest::newRow("E") << "E" << false << 0u;
        QTest::newRow("empty") << "" << false << 0u;
        QTest::newRow("A with blank") << "A " << false << 0u;
        QTest::newRow("AB") << "AB" << false << 0u;
    }

    void gruppenFarbe()
    {
        QFETCH(QString, gruppe);
        QFETCH(bool, hatFarbe);
        QFETCH(quint32, argb);

        const std::optional<QColor> farbe = setEntgeltgruppeStyle(gruppe);
        QCOMPARE(farbe.has_value(), hatFarbe);
        // Reading the colour is valid here because the comparison above has already left the slot
        // if farbe is empty.
        if (hatFarbe)
            QCOMPARE(farbe->rgba(), argb);
    }

    void versionTexts()
    {
        QCOMPARE(VarsUndConsts::appVersion(), QStringLiteral("2.0.0-dev.1"));
        QCOMPARE(VarsUndConsts::versionBeta(), QStringLiteral("Version: 2.0.0-dev.1 Beta"));
        QCOMPARE(VarsUndConsts::versionBetaMitDatum(),
                 QString::fromUtf8("Version: 2.0.0-dev.1 Beta \xC2\xB7 2026-07-16"));
        // The login text differs from the others: no colon after Version and no Beta.
        QCOMPARE(VarsUndConsts::versionLogin(), QString::fromUtf8("Version 2.0.0-dev.1 \xC2\xB7 2026-07-16"));
        QCOMPARE(VarsUndConsts::programmUndVersion(), QStringLiteral("Vestra-Dienst 2.0.0-dev.1"));
    }
};

// QColor works without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestHelpTexts)
#include "tst_help_texts.moc"
