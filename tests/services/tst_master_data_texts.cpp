/*
 * Compares the German card lines, delete questions and messages character by character with
 * literals, including line breaks and emoji. Each slot fills a Benutzer, Gemeinde or Entgelt by
 * hand and passes it to the static functions of MasterDataTexts, so no database is needed. The
 * delete tests use the same expected count text twice: on its own, and then set between the
 * heading and kEnde as the full content of the question. A change of wording therefore has to be
 * made in the rows and, for the ending, in kEnde.
 */
#include <QtTest>

#include "models/benutzer.h"
#include "models/entgelt.h"
#include "models/gemeinde.h"
#include "services/master_data/master_data_texts.h"

namespace {

// Shared ending of the three delete contents. It begins with two line breaks, which add to a line
// break that the count text may already end with.
const QString kEnde = QStringLiteral("\n\nDieser Vorgang kann nicht mehr rückgängig gemacht werden!");

}  // namespace

// The card lines, delete questions and messages of the musician, employer and pay-table screens.
class TestMasterDataTexts : public QObject
{
    Q_OBJECT

private slots:
    // Three wordings depend on the number: none, exactly one with singular grammar, and several
    // with the number put in. One and several also differ in their emoji.
    void benutzerCount_data()
    {
        QTest::addColumn<int>("dienste");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "sind keine Diensteinsätze zugeordnet.😎";
        QTest::newRow("one") << 1 << "ist 1 Diensteinsatz zugeordnet, welcher ebenfalls entfernt wird !!🧐";
        QTest::newRow("three") << 3
                               << "sind 3 Diensteinsätze zugeordnet, welche ebenfalls entfernt werden !!⚠️⚠️";
    }

    void benutzerCount()
    {
        QFETCH(int, dienste);
        QFETCH(QString, text);
        Benutzer b;
        // The tags in the name must come out unchanged in both texts, neither escaped nor removed.
        b.name = QStringLiteral("<b>Anna</b>");
        QCOMPARE(MasterDataTexts::benutzerCountText(dienste), text);
        QCOMPARE(MasterDataTexts::benutzerDeleteTitle(b),
                 QStringLiteral("Soll der Benutzer\n<b>Anna</b>\ngelöscht werden?"));
        // A blank follows the line break after the name here, so the content reads "...</b>\n sind
        // 3 ..."; the contents for employer and pay rate have no such blank.
        QCOMPARE(MasterDataTexts::benutzerDeleteContent(b, dienste),
                 QStringLiteral("Hinweis: Dem Benutzer\n<b>Anna</b>\n ") + text + kEnde);
    }

    // The birth date appears as the stored number, 19750321, not as 21.03.1975, and the hours with
    // a point, 19.5. A missing value shows "-" while its label stays.
    void benutzerCard_data()
    {
        QTest::addColumn<QVariant>("geburtsdatum");
        QTest::addColumn<QVariant>("stunden");
        QTest::addColumn<bool>("address");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("everything") << QVariant(qint64(19750321)) << QVariant(39.0) << true
                                    << QStringList{"Kirchgasse 3", "33602 Bielefeld", "Geburtsdatum: 19750321",
                                                   "Wochenarbeitszeit: 39.0 Std."};
        QTest::newRow("half hours") << QVariant() << QVariant(19.5) << true
                                    << QStringList{"Kirchgasse 3", "33602 Bielefeld", "Geburtsdatum: -",
                                                   "Wochenarbeitszeit: 19.5 Std."};
        // Without an address the first two entries are empty strings, not left out, so the list
        // keeps four entries and the birth date stays at index 2.
        QTest::newRow("nothing but names")
            << QVariant() << QVariant() << false << QStringList{"", "", "Geburtsdatum: -", "Wochenarbeitszeit: - Std."};
    }

    void benutzerCard()
    {
        QFETCH(QVariant, geburtsdatum);
        QFETCH(QVariant, stunden);
        QFETCH(bool, address);
        QFETCH(QStringList, lines);
        Benutzer b;
        b.benutzerId = 7;
        b.name = QStringLiteral("Anna Kantor");
        // When address is false, both fields keep the state of a new Benutzer, which is the
        // missing case under test.
        if (address) {
            b.strasse = QStringLiteral("Kirchgasse 3");
            b.ort = QStringLiteral("33602 Bielefeld");
        }
        // An invalid QVariant would convert to 0. Setting the field without this check would test
        // a birth date of 0 instead of a missing one; the hours below are guarded for the same
        // reason.
        if (geburtsdatum.isValid())
            b.geburtsdatum = geburtsdatum.toLongLong();
        if (stunden.isValid())
            b.wochenarbeitszeit = stunden.toDouble();
        // The title joins id and name, so id 7 gives "7 - Anna Kantor".
        QCOMPARE(MasterDataTexts::benutzerCardTitle(b), QStringLiteral("7 - Anna Kantor"));
        QCOMPARE(MasterDataTexts::benutzerCardLines(b), lines);
        QCOMPARE(MasterDataTexts::benutzerDefaultMessage(b),
                 QStringLiteral("Der Benutzer Anna Kantor wird auf der Seite zur Erfassung der Diensteinsätze "
                                "vorausgewählt angezeigt."));
    }

    // The extra sentence about several musicians depends on both numbers. It is expected for 5
    // services of 2 musicians, but not for 5 of 1, nor for 2 of 2, where services and musicians
    // are equally many. Those two rows end with a single line break in its place.
    void gemeindeDelete_data()
    {
        QTest::addColumn<int>("cnt");
        QTest::addColumn<int>("benutzer");
        QTest::addColumn<QString>("count");
        // With nothing assigned, the text also says that deleting is possible without restriction
        // and names the employer. That is why gemeindeCountText takes the Gemeinde as well as the
        // numbers.
        QTest::newRow("none") << 0 << 0
                              << "sind keine Diensteinsätze zugeordnet.😎\nLöschen von St. Marien ist ohne "
                                 "Einschränkungen möglich.";
        QTest::newRow("one") << 1 << 1 << "ist 1 Diensteinsatz zugeordnet, welcher ebenfalls entfernt wird !!🧐";
        QTest::newRow("5 of 2 musicians")
            << 5 << 2
            << "sind 5 Diensteinsätze zugeordnet, welche ebenfalls entfernt werden !!⚠️⚠️\n\nEs werden die "
               "Diensteinsätze aller Benutzer (2) in dieser Dienststelle/Kirchengemeinde gelöscht.";
        QTest::newRow("5 of one musician")
            << 5 << 1 << "sind 5 Diensteinsätze zugeordnet, welche ebenfalls entfernt werden !!⚠️⚠️\n";
        QTest::newRow("2 of 2 musicians")
            << 2 << 2 << "sind 2 Diensteinsätze zugeordnet, welche ebenfalls entfernt werden !!⚠️⚠️\n";
    }

    void gemeindeDelete()
    {
        QFETCH(int, cnt);
        QFETCH(int, benutzer);
        QFETCH(QString, count);
        Gemeinde g;
        g.name = QStringLiteral("St. Marien");
        QCOMPARE(MasterDataTexts::gemeindeCountText(g, cnt, benutzer), count);
        QCOMPARE(MasterDataTexts::gemeindeDeleteTitle(g),
                 QStringLiteral("Soll der Dienstgeber\nSt. Marien\ngelöscht werden?"));
        // For 5 services of one musician the count text ends with a line break and kEnde starts
        // with two, so three stand before the last sentence.
        QCOMPARE(MasterDataTexts::gemeindeDeleteContent(g, cnt, benutzer),
                 QStringLiteral("Hinweis: Dem Dienstgeber/Der Kirchengemeinde\nSt. Marien\n") + count + kEnde);
    }

    // A missing number and an empty one are different: QVariant("") is valid and its label line
    // stays, while QVariant() drops the whole line. With everything missing just the line break
    // between street and town is left, hence "\n".
    void gemeindeCard_data()
    {
        QTest::addColumn<QVariant>("strasse");
        QTest::addColumn<QVariant>("arbeitgeber");
        QTest::addColumn<QVariant>("personal");
        QTest::addColumn<QVariant>("ort");
        QTest::addColumn<QString>("text");
        QTest::newRow("everything") << QVariant("Am Markt 1") << QVariant("AG-7") << QVariant("P-42")
                                    << QVariant("Quellfurt")
                                    << "Am Markt 1\nArbeitgeber-Nr.: AG-7\nPersonal-Nr.: P-42\nQuellfurt";
        QTest::newRow("empty numbers still show their lines")
            << QVariant("Am Markt 1") << QVariant("") << QVariant("") << QVariant("Quellfurt")
            << "Am Markt 1\nArbeitgeber-Nr.: \nPersonal-Nr.: \nQuellfurt";
        QTest::newRow("nothing") << QVariant() << QVariant() << QVariant() << QVariant() << "\n";
    }

    void gemeindeCard()
    {
        QFETCH(QVariant, strasse);
        QFETCH(QVariant, arbeitgeber);
        QFETCH(QVariant, personal);
        QFETCH(QVariant, ort);
        QFETCH(QString, text);
        // Turns an invalid QVariant into an empty optional and a valid one into its text. Calling
        // toString() alone would give an empty string in both cases, and the difference between
        // the last two rows would be lost.
        const auto opt = [](const QVariant &v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        Gemeinde g;
        g.gemeindeId = 12;
        g.name = QStringLiteral("St. Marien");
        g.strasse = opt(strasse);
        g.arbeitgebernummer = opt(arbeitgeber);
        g.personalnummer = opt(personal);
        g.ort = opt(ort);
        QCOMPARE(MasterDataTexts::gemeindeCardTitle(g), QStringLiteral("12 - St. Marien"));
        QCOMPARE(MasterDataTexts::gemeindeCardText(g), text);
        QCOMPARE(MasterDataTexts::gemeindeDefaultMessage(g),
                 QStringLiteral("Die Gemeinde/Der Dienstgeber St. Marien wird auf der Seite zur Erfassung der "
                                "Diensteinsätze vorausgewählt angezeigt."));
    }

    // Close to the employer texts but not the same: the plural has the additional word "dadurch",
    // and the text for none stops after the emoji without naming the pay rate. The two sets of
    // rows cannot share their literals.
    void entgeltDelete_data()
    {
        QTest::addColumn<int>("cnt");
        QTest::addColumn<int>("benutzer");
        QTest::addColumn<QString>("count");
        QTest::newRow("none") << 0 << 0 << "sind keine Diensteinsätze zugeordnet.😎";
        QTest::newRow("one") << 1 << 1 << "ist 1 Diensteinsatz zugeordnet, welcher ebenfalls entfernt wird !!🧐";
        // Four services of two musicians bring the extra sentence with the 2 in brackets; with one
        // musician, in the next row, a line break ends the text.
        QTest::newRow("4 of 2 musicians") << 4 << 2
                                          << "sind 4 Diensteinsätze zugeordnet, welche dadurch ebenfalls entfernt "
                                             "werden !!⚠️⚠️\n\nEs werden die "
                                             "Diensteinsätze aller Benutzer (2) in diesem Vergütungssatz gelöscht.";
        QTest::newRow("4 of one musician")
            << 4 << 1 << "sind 4 Diensteinsätze zugeordnet, welche dadurch ebenfalls entfernt werden !!⚠️⚠️\n";
    }

    void entgeltDelete()
    {
        QFETCH(int, cnt);
        QFETCH(int, benutzer);
        QFETCH(QString, count);
        Entgelt e;
        e.gruppe = QStringLiteral("C");
        // The delete question names the kind of service and leaves out the group C, while the
        // message in entgeltCard joins both as "C | Predigtgottesdienst".
        e.artDesDienstes = QStringLiteral("Predigtgottesdienst");
        QCOMPARE(MasterDataTexts::entgeltCountText(cnt, benutzer), count);
        QCOMPARE(MasterDataTexts::entgeltDeleteTitle(e),
                 QStringLiteral("Soll der Vergütungssatz\nPredigtgottesdienst\ngelöscht werden?"));
        QCOMPARE(MasterDataTexts::entgeltDeleteContent(e, cnt, benutzer),
                 QStringLiteral("Hinweis: Dem Vergütungssatz\nPredigtgottesdienst\n") + count + kEnde);
    }

    // The factor is shown with a point and at least one decimal, so 3 reads "3.0 Std."; a missing
    // factor becomes "-" in front of the unit.
    void entgeltCard_data()
    {
        QTest::addColumn<QVariant>("faktor");
        QTest::addColumn<QString>("text");
        QTest::newRow("3.0") << QVariant(3.0) << "Predigtgottesdienst\n3.0 Std.";
        QTest::newRow("1.75") << QVariant(1.75) << "Predigtgottesdienst\n1.75 Std.";
        QTest::newRow("missing") << QVariant() << "Predigtgottesdienst\n- Std.";
    }

    void entgeltCard()
    {
        QFETCH(QVariant, faktor);
        QFETCH(QString, text);
        Entgelt e;
        e.gruppe = QStringLiteral("C");
        e.artDesDienstes = QStringLiteral("Predigtgottesdienst");
        // The factor stays unset for the invalid QVariant; converted, it would be 0 and the card
        // would have a number to show instead of "-".
        if (faktor.isValid())
            e.stundenFaktor = faktor.toDouble();
        QCOMPARE(MasterDataTexts::entgeltCardTitle(e), QStringLiteral("Gruppe: C"));
        QCOMPARE(MasterDataTexts::entgeltCardText(e), text);
        QCOMPARE(MasterDataTexts::entgeltDefaultMessage(e),
                 QStringLiteral("Der Vergütungssatz C | Predigtgottesdienst wird auf der Seite zur Erfassung der "
                                "Diensteinsätze vorausgewählt angezeigt."));
    }

    void messages()
    {
        QCOMPARE(MasterDataTexts::saveFailed(), QStringLiteral("Speichern fehlgeschlagen."));
        QCOMPARE(MasterDataTexts::deleteFailed(), QStringLiteral("Löschen fehlgeschlagen."));
        QCOMPARE(MasterDataTexts::entryGone(), QStringLiteral("Der Eintrag ist nicht mehr vorhanden."));
        // QString::arg replaces the lowest placeholder it finds, so a name containing %1, once put
        // in, could be filled by a further arg call. The expected text still has the %1 of the
        // name in it.
        QCOMPARE(MasterDataTexts::updated(QStringLiteral("%1 alt")),
                 QStringLiteral("Daten von %1 alt wurden aktualisiert."));
        // A name that looks like a placeholder is taken as it is.
        Gemeinde g;
        g.name = QStringLiteral("%1");
        // Zero services are used because that is the wording with the name in it.
        QCOMPARE(MasterDataTexts::gemeindeCountText(g, 0, 0),
                 QStringLiteral("sind keine Diensteinsätze zugeordnet.😎\nLöschen von %1 ist ohne Einschränkungen "
                                "möglich."));
    }
};

// Strings and plain structs need no window system, so a QCoreApplication is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(TestMasterDataTexts)
#include "tst_master_data_texts.moc"
