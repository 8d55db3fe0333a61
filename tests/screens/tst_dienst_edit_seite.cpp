/*
 * Opens the edit screen on services stored in a test database, changes them through its fields and
 * compares the table row before and after. Every test gets a new world from init(), signs in,
 * calls setUpServices() and then openEdit(), in this order, because the services are created under
 * the signed-in account and the screen finds its service through a shared id. stored() reads the
 * row past the screen, so the checks do not depend on what the screen believes it saved. Messages
 * and the current route show whether saving left the screen or kept it open.
 */
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "database/daos/dienste_dao.h"
#include "screens/dienste/dienst_edit_seite.h"
#include "screens/dienste_world.h"
#include "widgets/datum_uhrzeit_feld.h"
#include "widgets/dialog_driver.h"
#include "widgets/dienst_form_fields_widget.h"
#include "widgets/dropdown_field.h"
#include "widgets/elided_combo_box.h"
#include "widgets/entgelt_dropdown_widget.h"
#include "widgets/theme_colors.h"

namespace {

// Builds a local time. Expected values come from the same function, so the comparisons hold in
// whatever time zone the test runs.
QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// One stored service, as the columns hold it.
struct Stored
{
    // Plain numbers as stored: ids, then start, end and duration in milliseconds.
    qint64 gemeinde = 0, entgelt = 0, von = 0, bis = 0, stunden = 0;
    // Optional, so that NULL and an empty text remain different values. The comparison below
    // covers every member, so one QCOMPARE notices a change in any of these columns.
    std::optional<QString> km, bemerkung;
    std::optional<qint64> owner;
    bool operator==(const Stored &) const = default;
};

}  // namespace

class TstDienstEditSeite : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DiensteWorld> m_w;
    // Ids of the rows that setUpServices() creates. One test object serves all tests, so they keep
    // the numbers of an earlier test until it is called again.
    qint64 m_anna = 0, m_marien = 0, m_zell = 0, m_a = 0, m_v = 0;
    qint64 m_dienst = 0;

    Stored stored(qint64 id)
    {
        // The result is built by position: the columns here, the indexes below and the members of
        // Stored must keep the same order.
        SQLite::Statement q(m_w->f->database.sqlite(),
                            "SELECT gemeinde_id, entgelt_id, datum_von, datum_bis, stundenGenau, km, bemerkung, "
                            "owner_id FROM dienste_table WHERE dienste_id = ?");
        // qint64 and int64_t can be different types of the same size, and the cast picks the
        // matching bind() overload.
        q.bind(1, static_cast<int64_t>(id));
        // Each caller expects the row to exist, so a missing one ends the program instead of
        // passing on zeros that might compare equal.
        if (!q.executeStep())
            qFatal("service %lld gone", id);
        const auto opt = [&q](int c) {
            return q.getColumn(c).isNull() ? std::optional<QString>() : QString::fromUtf8(q.getColumn(c).getText());
        };
        return Stored{q.getColumn(0).getInt64(),
                      q.getColumn(1).getInt64(),
                      q.getColumn(2).getInt64(),
                      q.getColumn(3).getInt64(),
                      q.getColumn(4).getInt64(),
                      opt(5),
                      opt(6),
                      q.getColumn(7).isNull() ? std::optional<qint64>() : q.getColumn(7).getInt64()};
    }

    // The screen opened from a stand-in list, as the service list opens it.
    DienstEditSeite *openEdit(qint64 id)
    {
        // A plain widget is enough as the list: tests only need a route beneath the edit screen,
        // to see that saving goes back to it.
        m_w->navigator().pushScreen(QStringLiteral("/alle_dienste_list"), new QWidget);
        // The screen is opened by a route without an id, so the service to edit has to be
        // announced here before it opens.
        m_w->registry().zuBearbeitendeDienstIdProvider().update(id);
        return m_w->open<DienstEditSeite>(QStringLiteral("/dienst_edit_seite"));
    }

    // Call it after signing in, since the service is stored for the account of the session. It
    // covers 09:30 to 11:00 on one day, and the tests rely on these times.
    void setUpServices()
    {
        m_anna = m_w->benutzer(QStringLiteral("Anna"));
        m_marien = m_w->gemeinde(QStringLiteral("St. Marien"));
        m_zell = m_w->gemeinde(QStringLiteral("Zell"));
        m_a = m_w->entgelt(QStringLiteral("A"), QStringLiteral("Hauptgottesdienst"));
        m_v = m_w->entgelt(QStringLiteral("V"), QStringLiteral("Vokalchorprobe"));
        m_dienst = m_w->dienst(m_anna, m_marien, m_v, at(2024, 12, 24, 9, 30), at(2024, 12, 24, 11, 0),
                               QStringLiteral("14"), QStringLiteral("Orgelvertretung"));
    }

private slots:
    // Qt Test runs this before each test function and each data row, so rows do not share a
    // database. The current theme is global and is set back to light for the same reason.
    void init()
    {
        m_w = std::make_unique<DiensteWorld>();
        ThemeColors::setCurrent(ThemeColors::light());
    }
    void cleanup() { m_w.reset(); }

    void showsTheService();
    void unchangedSaveKeepsEverything_data();
    void unchangedSaveKeepsEverything();
    void newTimesAreStored();
    void resetAndBack();
    void missingService();
    void withoutStartNothingIsSaved();
    void failedUpdateStays();
    void administratorKeepsTheOwner();
    void pickerReachesOlderDates();
    void aCollisionAsksBeforeSaving_data();
    void aCollisionAsksBeforeSaving();
};

// Checks that the stored values reach the header and fields, and then the colours of the pay
// groups in both themes.
void TstDienstEditSeite::showsTheService()
{
    m_w->signInAdmin();
    setUpServices();
    DienstEditSeite *seite = openEdit(m_dienst);
    QCOMPARE(seite->header()->text(), QStringLiteral("Diensteinsatz von Anna\nbei St. Marien\nvon Di., 24. Dez. 2024 "
                                                     "09:30\nbis Di., 24. Dez. 2024 11:00\nVokalchorprobe"));
    QCOMPARE(seite->gemeindeDropdown()->currentId(), m_marien);
    QCOMPARE(seite->entgeltDropdown()->currentId(), m_v);
    QCOMPARE(seite->gemeindeDropdown()->label(), QStringLiteral("Dienstgeber"));
    QCOMPARE(seite->entgeltDropdown()->comboBox()->currentText(), QStringLiteral("V | Vokalchorprobe"));
    QCOMPARE(seite->formFields()->kmEdit()->text(), QStringLiteral("14"));
    QCOMPARE(seite->formFields()->bemerkungEdit()->toPlainText(), QStringLiteral("Orgelvertretung"));
    QCOMPARE(seite->formFields()->beginnField()->text(), QStringLiteral("24. Dezember 2024 09:30"));
    QCOMPARE(seite->saveButton()->text(), QStringLiteral("Änderungen\n Speichern"));
    QCOMPARE(seite->resetButton()->text(), QStringLiteral("Änderungen\nZurücksetzen"));

    // Group V is brown here (cyan on the entry screen); in the dark theme lightened to read.
    const int v = seite->entgeltDropdown()->comboBox()->findData(m_v);
    // The colour is read from the list entry itself, as the drop-down list shows it, and not from
    // the function that computes it.
    QCOMPARE(seite->entgeltDropdown()->comboBox()->itemData(v, Qt::ForegroundRole).value<QBrush>().color(),
             QColor(0x79, 0x55, 0x48));
    // On white the purple of A reads as it is; the orange of B and the green of C are darkened in their
    // own hue until they read.
    const ThemeColors light = ThemeColors::light();
    QCOMPARE(DienstEditSeite::gruppenFarbe(QStringLiteral("A"), light), QColor(0x9C, 0x27, 0xB0));
    for (const auto &[gruppe, own] : {std::pair{QStringLiteral("B"), QColor(0xFF, 0x98, 0x00)},
                                      std::pair{QStringLiteral("C"), QColor(0x4C, 0xAF, 0x50)}}) {
        const QColor shown = DienstEditSeite::gruppenFarbe(gruppe, light);
        // The lower bound demands enough contrast with white, the upper one keeps the colour from
        // being darkened more than that takes. Together they pin the result to a narrow band.
        QVERIFY2(EntgeltDropdownWidget::contrast(shown, QColor(Qt::white)) >= 4.5, qPrintable(gruppe));
        QVERIFY2(EntgeltDropdownWidget::contrast(shown, QColor(Qt::white)) < 5.0, qPrintable(gruppe));
        // Orange has a hue of about 36 degrees and green about 122. Three degrees of play allow
        // for rounding to whole colour values, and neither hue lies near 0, where the scale wraps
        // round.
        QVERIFY2(qAbs(shown.hsvHue() - own.hsvHue()) <= 3, qPrintable(gruppe));
    }
    const ThemeColors dark = ThemeColors::darkTheme();
    // "x" is no group of its own here and shows that an unknown one must be legible on the dark
    // surface too.
    for (const QString &gruppe : {QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("x")})
        QVERIFY(EntgeltDropdownWidget::contrast(DienstEditSeite::gruppenFarbe(gruppe, dark), dark.surface) >= 4.5);
}

void TstDienstEditSeite::unchangedSaveKeepsEverything_data()
{
    QTest::addColumn<std::optional<QString>>("km");
    QTest::addColumn<std::optional<QString>>("bemerkung");
    QTest::newRow("km and remark") << std::optional<QString>(QStringLiteral("14"))
                                   << std::optional<QString>(QStringLiteral("Orgelvertretung"));
    // None stays none, an empty text stays an empty text.
    QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
    QTest::newRow("empty texts") << std::optional<QString>(QString()) << std::optional<QString>(QString());
}

// Saves without touching a field. Reading the row into the form and writing it back must lose
// nothing, neither the difference between NULL and empty text nor the exact duration.
void TstDienstEditSeite::unchangedSaveKeepsEverything()
{
    QFETCH(std::optional<QString>, km);
    QFETCH(std::optional<QString>, bemerkung);
    m_w->signInAdmin();
    setUpServices();
    // Lies on another day than the service from setUpServices(), so no question about overlapping
    // services interrupts the save.
    const qint64 id = m_w->dienst(m_anna, m_zell, m_a, at(2023, 5, 1, 10, 0), at(2023, 5, 1, 11, 15), km, bemerkung);
    const Stored before = stored(id);
    DienstEditSeite *seite = openEdit(id);
    QTest::mouseClick(seite->saveButton(), Qt::LeftButton);
    QCOMPARE(stored(id), before);
    QCOMPARE(m_w->snacks(), QStringList{QStringLiteral("Dienst wurde geändert")});
    QCOMPARE(m_w->navigator().currentRouteName(), QStringLiteral("/alle_dienste_list"));
}

void TstDienstEditSeite::newTimesAreStored()
{
    m_w->signInAdmin();
    setUpServices();
    DienstEditSeite *seite = openEdit(m_dienst);
    seite->setDienstBeginn(at(2024, 12, 24, 9, 0));
    seite->setDienstEnde(at(2024, 12, 24, 10, 30));
    seite->gemeindeDropdown()->comboBox()->setCurrentIndex(seite->gemeindeDropdown()->comboBox()->findData(m_zell));
    // Setting the index in code does not emit activated(), which Qt sends only for a choice by the
    // user. The test sends it by hand so that the screen takes the new choice over.
    emit seite->gemeindeDropdown()->comboBox()->activated(seite->gemeindeDropdown()->comboBox()->currentIndex());
    // The field already holds 14 and the key is typed at its end, which gives the 140 expected
    // below.
    QTest::keyClicks(seite->formFields()->kmEdit(), QStringLiteral("0"));
    QTest::mouseClick(seite->saveButton(), Qt::LeftButton);
    const Stored after = stored(m_dienst);
    // From 09:00 to 10:30 are 90 minutes, and 90 times 60,000 gives 5,400,000 milliseconds. The
    // duration must follow the new times and not keep its stored value.
    QCOMPARE(after.stunden, 5'400'000);
    QCOMPARE(after.von, at(2024, 12, 24, 9, 0).toMSecsSinceEpoch());
    QCOMPARE(after.gemeinde, m_zell);
    QCOMPARE(after.km, std::optional<QString>(QStringLiteral("140")));
    // The remark was not edited and must survive although other columns of the row change.
    QCOMPARE(after.bemerkung, std::optional<QString>(QStringLiteral("Orgelvertretung")));
    QCOMPARE(m_w->snacks(), QStringList{QStringLiteral("Dienst wurde geändert")});
    QCOMPARE(m_w->navigator().currentRouteName(), QStringLiteral("/alle_dienste_list"));
}

void TstDienstEditSeite::resetAndBack()
{
    m_w->signInAdmin();
    setUpServices();
    const Stored before = stored(m_dienst);
    DienstEditSeite *seite = openEdit(m_dienst);
    const QString header = seite->header()->text();
    ElidedComboBox *gemeinde = seite->gemeindeDropdown()->comboBox();
    gemeinde->setCurrentIndex(gemeinde->findData(m_zell));
    emit gemeinde->activated(gemeinde->currentIndex());
    seite->formFields()->bemerkungEdit()->setPlainText(QStringLiteral("anders"));
    seite->setDienstEnde(at(2025, 1, 1, 0, 0));
    // Makes sure the change has reached the screen, for otherwise the checks after the reset would
    // pass without a reset.
    QCOMPARE(seite->gemeindeId(), m_zell);

    QTest::mouseClick(seite->resetButton(), Qt::LeftButton);
    QCOMPARE(seite->gemeindeId(), m_marien);
    QCOMPARE(seite->gemeindeDropdown()->currentId(), m_marien);
    QCOMPARE(seite->formFields()->bemerkungEdit()->toPlainText(), QStringLiteral("Orgelvertretung"));
    QCOMPARE(seite->dienstEnde(), at(2024, 12, 24, 11, 0));
    // The header is built from the same values, so it has to return to its first text together
    // with the fields.
    QCOMPARE(seite->header()->text(), header);

    // Back without saving writes nothing.
    seite->formFields()->bemerkungEdit()->setPlainText(QStringLiteral("anders"));
    // Going back removes the edit screen, so from here on only the database and the messages are
    // looked at.
    QVERIFY(m_w->navigator().pop());
    QCOMPARE(stored(m_dienst), before);
    QVERIFY(m_w->snacks().isEmpty());
}

void TstDienstEditSeite::missingService()
{
    m_w->signInAdmin();
    setUpServices();
    // Only one service exists, so this id matches no row. The screen must still open, with empty
    // fields and both buttons disabled.
    DienstEditSeite *seite = openEdit(m_dienst + 100);
    QCOMPARE(seite->header()->text(), QStringLiteral("data"));
    QVERIFY(!seite->gemeindeDropdown()->currentId());
    QVERIFY(!seite->entgeltDropdown()->currentId());
    QCOMPARE(seite->gemeindeDropdown()->comboBox()->placeholderText(), QStringLiteral("Kein Dienstgeber angelegt"));
    QCOMPARE(seite->entgeltDropdown()->comboBox()->placeholderText(), QStringLiteral("Keine Vergütung definiert"));
    QVERIFY(seite->formFields()->beginnField()->text().isEmpty());
    QVERIFY(!seite->saveButton()->isEnabled());
    QVERIFY(!seite->resetButton()->isEnabled());
    // Called directly, because disabled buttons pass on no click. Both must do nothing without a
    // service: no message and no change of screen.
    seite->save();
    seite->reset();
    QVERIFY(m_w->snacks().isEmpty());
    QCOMPARE(m_w->navigator().currentScreen(), seite);
}

// A stored service without start or end (from an old or imported database) is not saved as 1970.
void TstDienstEditSeite::withoutStartNothingIsSaved()
{
    m_w->signInAdmin();
    setUpServices();
    // There is no WHERE, so the statement covers the whole table, which holds just the one
    // service. It has to run before openEdit(), as the screen reads the row when it opens.
    m_w->f->database.exec(QStringLiteral("UPDATE dienste_table SET datum_von = NULL, datum_bis = NULL"));
    const Stored before = stored(m_dienst);
    DienstEditSeite *seite = openEdit(m_dienst);
    QVERIFY(!seite->header()->text().contains(QStringLiteral("null")));
    // Missing times leave their header lines in place but empty, instead of showing a made-up
    // date.
    QVERIFY(seite->header()->text().contains(QStringLiteral("\nvon \nbis \n")));
    seite->save();
    QCOMPARE(seite->formFields()->beginnError(), QStringLiteral("Dienstbeginn festlegen!"));
    QCOMPARE(seite->formFields()->endeError(), QStringLiteral("Irgendwann muss auch einmal Schluss sein😎"));
    QCOMPARE(stored(m_dienst), before);
    QCOMPARE(m_w->navigator().currentScreen(), seite);
    // With both set it saves, and the messages go.
    seite->setDienstBeginn(at(2024, 1, 7, 10, 0));
    // The message goes as soon as the start is set, before the next save.
    QCOMPARE(seite->formFields()->beginnError(), QString());
    seite->setDienstEnde(at(2024, 1, 7, 11, 0));
    seite->save();
    // One hour, 60 times 60,000 milliseconds, computed from the two times entered after the row
    // had none.
    QCOMPARE(stored(m_dienst).stunden, 3'600'000);
}

void TstDienstEditSeite::failedUpdateStays()
{
    m_w->signInAdmin();
    setUpServices();
    const Stored before = stored(m_dienst);
    DienstEditSeite *seite = openEdit(m_dienst);
    seite->setDienstBeginn(at(2024, 12, 24, 8, 0));
    {
        // The lock is held by this object and ends with the block. It therefore makes the first
        // save fail and is gone before the second.
        const auto lock = m_w->lockDatabase();
        seite->save();
    }
    QCOMPARE(m_w->snacks(), QStringList{QStringLiteral("Der Diensteinsatz konnte nicht geändert werden.")});
    QCOMPARE(m_w->navigator().currentScreen(), seite);
    QCOMPARE(stored(m_dienst), before);
    // The change is still on screen and can be saved once the store is free.
    seite->save();
    QCOMPARE(stored(m_dienst).von, at(2024, 12, 24, 8, 0).toMSecsSinceEpoch());
}

// The service is created by a normal account and then edited by the administrator. The owner
// column must still name the organist, or the service would change hands through a mere
// correction.
void TstDienstEditSeite::administratorKeepsTheOwner()
{
    const qint64 organist = m_w->signInNormalAccount();
    setUpServices();
    QCOMPARE(stored(m_dienst).owner, organist);
    // The administrator edits the organist's service.
    m_w->f->auth().logout();
    // The result holds an error if the login failed, so an empty one is the good case.
    const auto error =
        AppFixture::await(m_w->f->auth().login(QStringLiteral("kantorin@example.de"), QStringLiteral("Geheim123")));
    QVERIFY(!error);
    QVERIFY(m_w->f->auth().state().isAdmin());
    DienstEditSeite *seite = openEdit(m_dienst);
    seite->setDienstEnde(at(2024, 12, 24, 12, 0));
    seite->save();
    QCOMPARE(stored(m_dienst).bis, at(2024, 12, 24, 12, 0).toMSecsSinceEpoch());
    QCOMPARE(stored(m_dienst).owner, organist);
}

// Editing a service from 2015: the pickers propose its date instead of moving it into 2020.
void TstDienstEditSeite::pickerReachesOlderDates()
{
    m_w->signInAdmin();
    setUpServices();
    const qint64 alt = m_w->dienst(m_anna, m_marien, m_a, at(2015, 4, 5, 10, 0), at(2015, 4, 5, 11, 0));
    DienstEditSeite *seite = openEdit(alt);
    // Declared before the driver, whose action keeps a reference to it, so it outlives that
    // action.
    QDate shownDate;
    // The end field asks in two dialogs, and both have to be answered before its value is set.
    DialogDriver driver(QStringLiteral("OK"), 2);
    driver.action = [&shownDate](QDialog *dialog) {
        // Only one of the two dialogs contains a calendar; for the other this step is skipped and
        // the date already noted stays.
        if (auto *calendar = dialog->findChild<QCalendarWidget *>()) {
            shownDate = calendar->selectedDate();
            // A calendar moves a date outside its range to the nearest limit, so a later minimum
            // would silently propose another day than that of the service.
            QVERIFY(calendar->minimumDate() <= QDate(2015, 4, 5));
        }
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("OK"))
                button->click();
        }
    };
    seite->formFields()->endeField()->setFocus();
    // F4 opens the picker from the keyboard, and the key goes to the field that was given the
    // focus.
    QTest::keyClick(seite->formFields()->endeField(), Qt::Key_F4);
    QTRY_COMPARE(driver.titles.size(), 2);
    QCOMPARE(shownDate, QDate(2015, 4, 5));
    // Confirming both dialogs without a change must give back the stored end, time of day
    // included.
    QCOMPARE(seite->dienstEnde(), at(2015, 4, 5, 11, 0));
}

void TstDienstEditSeite::aCollisionAsksBeforeSaving_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Abbrechen") << QStringLiteral("Abbrechen") << false;
    QTest::newRow("Trotzdem speichern") << QStringLiteral("Trotzdem speichern") << true;
}

void TstDienstEditSeite::aCollisionAsksBeforeSaving()
{
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    m_w->signInAdmin();
    setUpServices();
    // The evening service of the same day; moving the morning one onto it collides with it only.
    m_w->dienst(m_anna, m_zell, m_a, at(2024, 12, 24, 17, 0), at(2024, 12, 24, 18, 30));
    DienstEditSeite *seite = openEdit(m_dienst);
    seite->setDienstBeginn(at(2024, 12, 24, 18, 0));
    seite->setDienstEnde(at(2024, 12, 24, 19, 0));
    DialogDriver driver(answer);
    QTest::mouseClick(seite->saveButton(), Qt::LeftButton);
    QCOMPARE(driver.titles, QStringList{QStringLiteral("Dienste überschneiden sich")});
    QVERIFY2(driver.texts.first().contains(
                 QStringLiteral("Überschneidung mit: Di., 24. Dez. 2024 17:00–18:30, Zell, A Hauptgottesdienst")),
             qPrintable(driver.texts.first()));
    // Compares two truth values: the new start is in the table exactly when the user chose to save
    // anyway. The route check works the same way.
    QCOMPARE(stored(m_dienst).von == at(2024, 12, 24, 18, 0).toMSecsSinceEpoch(), saved);
    QCOMPARE(m_w->navigator().currentRouteName() == QStringLiteral("/alle_dienste_list"), saved);

    // Unchanged times collide with nothing: the service itself does not count.
    if (!saved) {
        seite->reset();
        QTest::mouseClick(seite->saveButton(), Qt::LeftButton);
        // The same driver is still watching, so a count that stays at 1 means that the second save
        // asked nothing, although the times equal those of the service's own row.
        QCOMPARE(driver.titles.size(), 1);
        QCOMPARE(m_w->navigator().currentRouteName(), QStringLiteral("/alle_dienste_list"));
    }
}

QTEST_MAIN(TstDienstEditSeite)
#include "tst_dienst_edit_seite.moc"
