/*
 * Drives the settings screen through its widgets and reads back where a save ends up: the row in
 * einstellungen_table, the theme provider and the preference store. init() builds a signed-in app
 * for each test, openScreen() fetches the screen through its route, and the test then types,
 * clicks or sends keys before it looks at the database, the snack bar history or the dialogs
 * recorded by DialogDriver. Rows that the screen should show are inserted before it is opened.
 * Update checks go to a local HTTPS server whose certificates are made once and shared by server
 * and client options.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QAccessible>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/my_app.h"
#include "app/navigator.h"
#include "database/tables.h"
#include "models/benutzer.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "screens/settings/einstellungen_seite.h"
#include "screens/settings/update_dialog.h"
#include "support/app_fixture.h"
#include "support/gui_helpers.h"
#include "support/signed_in_app.h"
#include "support/test_https_server.h"
#include "widgets/busy_button.h"
#include "widgets/dialog_driver.h"
#include "widgets/form_field.h"
#include "widgets/option_row.h"
#include "widgets/snack_bar_host.h"

// Qt Test runs the private slots in the order they stand here; a slot whose name ends in _data
// supplies the rows for the slot of the same name without it. The plain private methods are
// helpers and are not run by themselves.
class TestEinstellungenSeite : public QObject
{
    Q_OBJECT

private:
    // Set by init() and destroyed by cleanup(), so a pointer or reference taken from it must not
    // be kept beyond one test.
    std::unique_ptr<AppFixture> m_f;
    TestCertificates m_certificates;
    // Id the saved settings row must carry as benutzer_id; it is 0 until init() has run.
    qint64 m_musiker = 0;

    Registry &registry() { return m_f->registry; }
    SnackBarHost &snackBar() { return m_f->app->snackBar(); }
    // With an empty history the index is -1. QList::value() then returns an empty string where
    // at() would assert, so a missing message shows up as a failed comparison and not as a crash.
    QString lastMessage() { return snackBar().history().value(snackBar().history().size() - 1); }

    // Puts a row straight into the table, past the screen. The filter column is fixed to 1, so a
    // screen opened afterwards has to show the kilometre fields; columns not named here, such as
    // kmBis, get the table's defaults.
    void addZeile(qint64 benutzerId, qint64 themeMode, double kmAb, const QString &url)
    {
        SQLite::Statement q(m_f->database.sqlite(),
                            "INSERT INTO einstellungen_table (benutzer_id, themeMode, kmAb, "
                            "kmFilterAktiv, updateUrl) VALUES (?, ?, ?, 1, ?)");
        // The cast picks one overload of bind(). Where qint64 is long long and int64_t is long,
        // the uncast value would fit several integer overloads equally well and not compile.
        q.bind(1, static_cast<int64_t>(benutzerId));
        q.bind(2, static_cast<int64_t>(themeMode));
        q.bind(3, kmAb);
        // bind() copies the text, so the temporary from toStdString() may end with this statement;
        // bindNoCopy() would need it to live until exec().
        q.bind(4, url.toStdString());
        q.exec();
    }

    // Counts the rows of all owners. Tests of a refused save expect 0, so the signed-in app has to
    // start without a settings row.
    qint64 rows() { return m_f->database.scalar(QStringLiteral("SELECT COUNT(*) FROM einstellungen_table")); }

    EinstellungenSeite *openScreen()
    {
        // The cast gives null when the route builds a widget of another type as well as when it
        // builds none.
        auto *seite = qobject_cast<EinstellungenSeite *>(m_f->navigator().pushNamed(QStringLiteral("/einstellungen")));
        // QVERIFY contains a plain return and so cannot stand in a function that returns a
        // pointer; qFatal ends the whole run instead.
        if (!seite)
            qFatal("settings screen not built");
        return seite;
    }

    // limitMs is the time limit of the request in milliseconds. The default leaves the local
    // server time to answer; manualCheckWhileTheScreenCloses() passes 300 to reach the limit soon.
    UpdateService::Options trusting(int limitMs = 3000) const
    {
        return TestHttpsServer::trusting(m_certificates, limitMs);
    }

    static void type(FormField *field, const QString &text)
    {
        // The field may already hold a stored value, so it is emptied first. With an empty text
        // nothing is typed and the field simply stays empty.
        field->lineEdit()->clear();
        typeText(field->lineEdit(), text);
    }

private slots:
    void initTestCase() { m_certificates = TestCertificates::make(); }

    void init()
    {
        SignedInApp signedIn;
        // signedIn ends with this function; moving the fixture into m_f keeps the app alive for
        // the test.
        m_f = std::move(signedIn.app);
        m_musiker = signedIn.musiker;
        // Light differs from the System row that the screen selects when nothing is stored. A
        // theme that changes merely because the screen was opened would therefore be noticed.
        registry().themeModeProvider().update(ThemeMode::Light);
    }

    // Runs after a failed test too, since a failing QVERIFY only returns from the test function.
    void cleanup() { m_f.reset(); }

    void everyRowWithItsText()
    {
        EinstellungenSeite *seite = openScreen();
        QStringList texts;
        // findChildren() does not look at visibility, so the labels of the kilometre fields are
        // found although the fields are hidden while the filter is off.
        for (const QLabel *label : seite->findChildren<QLabel *>())
            texts << label->text();
        // The literals are UTF-8 char arrays, hence fromUtf8() for the umlauts; the second
        // argument of QVERIFY2 names the text that is missing.
        for (const char *text :
             {"Einstellungen", "Darstellung", "Heller Modus", "Dunkler Modus", "System Modus",
              "Kilometerbeschränkung beim Export", "Nur Gemeinden innerhalb des km-Bereichs berücksichtigen",
              "ab km-Entfernung", "bis km-Entfernung", "Dienstende-Datum von Dienstbeginn übernehmen",
              "Beim Anlegen eines Dienstes wird als Datum für Dienstende der gleiche Tag wie bei "
              "Dienstbeginn vorgeschlagen",
              "Update-Einstellungen", "Manuelle Updates", "Nur auf Anfrage nach Updates suchen", "Automatische Updates",
              "Beim Start der App nach Updates suchen", "Update-URL"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        QCOMPARE(seite->updateUrlField()->lineEdit()->placeholderText(), Tables::defaultUpdateUrl());
        QCOMPARE(seite->checkButton()->text(), QStringLiteral("Jetzt nach Updates suchen"));
        QCOMPARE(seite->saveButton()->text(), QStringLiteral("Speichern"));

        // Radio rows are radio buttons, switches check boxes, each named by its label; fields have
        // their labels as buddies.
        for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark, ThemeMode::System}) {
            // The interface stays owned by Qt's accessibility cache and must not be deleted here.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(seite->themeRow(mode));
            QCOMPARE(a->role(), QAccessible::RadioButton);
            QCOMPARE(a->text(QAccessible::Name), seite->themeRow(mode)->title());
        }
        QAccessibleInterface *automatisch = QAccessible::queryAccessibleInterface(seite->updateModusRow(1));
        QCOMPARE(automatisch->role(), QAccessible::RadioButton);
        // The second line of a row belongs in the description and not in the name, so a screen
        // reader can tell the option from its explanation.
        QCOMPARE(automatisch->text(QAccessible::Description), QStringLiteral("Beim Start der App nach Updates suchen"));
        for (OptionRow *schalter : {seite->kmFilterSwitch(), seite->dienstEndeSwitch()}) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(schalter);
            QCOMPARE(a->role(), QAccessible::CheckBox);
            QCOMPARE(a->text(QAccessible::Name), schalter->title());
            QVERIFY(a->state().checkable);
        }
        for (FormField *field : {seite->kmAbField(), seite->kmBisField(), seite->updateUrlField()}) {
            // A field may contain further labels, so one match is enough. It must point to the
            // field's own line edit and also carry the field's label text.
            bool hasBuddy = false;
            for (const QLabel *label : field->findChildren<QLabel *>())
                hasBuddy = hasBuddy || (label->buddy() == field->lineEdit() && label->text() == field->label());
            QVERIFY2(hasBuddy, qPrintable(field->label()));
        }

        // Created before the click, so that it is already there when the dialog opens; its records
        // are read after the click has returned.
        DialogDriver help(QStringLiteral("Schließen"));
        seite->findChild<QToolButton *>(QStringLiteral("helpButton"))->click();
        QCOMPARE(help.titles, QStringList{QStringLiteral("Hilfe")});
        QVERIFY(help.texts.value(0).contains(QStringLiteral("Kilometerfilter")));
    }

    // Without a row: system, restriction off (fields hidden), end date on, manual, empty address.
    void startValues()
    {
        EinstellungenSeite *seite = openScreen();
        QVERIFY(seite->themeRow(ThemeMode::System)->isChecked());
        QVERIFY(!seite->kmFilterSwitch()->isChecked());
        // isVisible() is also false when a parent is hidden. The counterpart in
        // storedValuesAreShown(), where the same widget must be visible, keeps this check
        // meaningful.
        QVERIFY(!seite->kmFields()->isVisible());
        QVERIFY(seite->dienstEndeSwitch()->isChecked());
        QVERIFY(seite->updateModusRow(0)->isChecked());
        QVERIFY(seite->updateUrlField()->text().isEmpty());
    }

    // The first two columns are what the table holds, the last two what the screen must make of
    // it. Stored 1 selects Dark and 0 selects Light, while 9 matches no theme and falls back to
    // System. 12.5 appears with a decimal comma as "12,5", and 13.0 loses its decimals and appears
    // as "13".
    void storedValuesAreShown_data()
    {
        QTest::addColumn<qint64>("themeMode");
        QTest::addColumn<double>("kmAb");
        QTest::addColumn<int>("shownTheme");
        QTest::addColumn<QString>("shownKm");
        QTest::newRow("dark, decimals kept") << qint64(1) << 12.5 << int(ThemeMode::Dark) << "12,5";
        QTest::newRow("whole number without decimals") << qint64(0) << 13.0 << int(ThemeMode::Light) << "13";
        QTest::newRow("theme out of range: System Modus") << qint64(9) << 4.0 << int(ThemeMode::System) << "4";
    }

    void storedValuesAreShown()
    {
        QFETCH(qint64, themeMode);
        QFETCH(double, kmAb);
        QFETCH(int, shownTheme);
        QFETCH(QString, shownKm);
        // Has to come before openScreen(), since nothing here tells an open screen about a new
        // row.
        addZeile(m_musiker, themeMode, kmAb, QString());

        EinstellungenSeite *seite = openScreen();
        QVERIFY(seite->themeRow(ThemeMode(shownTheme))->isChecked());
        QCOMPARE(seite->kmAbField()->text(), shownKm);
        QVERIFY(seite->kmFilterSwitch()->isChecked());
        QVERIFY(seite->kmFields()->isVisible());
        QCOMPARE(seite->updateUrlField()->text(), Tables::defaultUpdateUrl());
        // Opening never changes the theme.
        QCOMPARE(registry().themeModeProvider().value(), ThemeMode::Light);
    }

    // An empty expected message means that this field must show no error.
    void kilometreMessages_data()
    {
        QTest::addColumn<QString>("ab");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("abMessage");
        QTest::addColumn<QString>("bisMessage");
        QTest::newRow("empty") << ""
                               << ""
                               << "Bitte Wert eingeben"
                               << "Bitte Wert eingeben";
        QTest::newRow("no numbers") << "zehn"
                                    << "nan"
                                    << "Keine gültige Zahl"
                                    << "Keine gültige Zahl";
        // The upper bound must be strictly greater: 10 > 10 is false, and the error goes to the
        // upper field alone.
        QTest::newRow("bis equal to ab") << "10"
                                         << "10"
                                         << ""
                                         << "muss > ab km sein";
        // Both spellings must be read as 7.5. If the comma were not understood, the first field
        // would show "Keine gültige Zahl"; if the point were not, the second would.
        QTest::newRow("decimal comma equals point") << "7,5"
                                                    << "7.5"
                                                    << ""
                                                    << "muss > ab km sein";
    }

    void kilometreMessages()
    {
        QFETCH(QString, ab);
        QFETCH(QString, bis);
        QFETCH(QString, abMessage);
        QFETCH(QString, bisMessage);
        EinstellungenSeite *seite = openScreen();
        // Without a stored row the filter starts off, and fields that are switched off are not
        // checked on saving.
        seite->kmFilterSwitch()->click();
        type(seite->kmAbField(), ab);
        type(seite->kmBisField(), bis);

        seite->saveButton()->click();

        QCOMPARE(seite->kmAbField()->error(), abMessage);
        QCOMPARE(seite->kmBisField()->error(), bisMessage);
        // A refused save leaves no row and no snack bar message; the errors stand at the fields
        // alone.
        QCOMPARE(rows(), qint64(0));
        QVERIFY(snackBar().history().isEmpty());
    }

    // Switched off, the fields are hidden, skipped by Tab and not checked, yet stored.
    void hiddenFieldsAreSkipped()
    {
        EinstellungenSeite *seite = openScreen();
        seite->kmFilterSwitch()->setFocus();
        QTest::keyClick(seite->kmFilterSwitch(), Qt::Key_Space);
        QVERIFY(seite->kmFilterSwitch()->isChecked());
        // The fields appear under the switch; the keyboard stays on it.
        QVERIFY(seite->kmFields()->isVisible());
        QVERIFY(seite->kmFilterSwitch()->hasFocus());
        QTest::keyClick(seite->kmFilterSwitch(), Qt::Key_Tab);
        QVERIFY(seite->kmAbField()->lineEdit()->hasFocus());
        // Deliberately not a number. The save further down must still succeed, because the filter
        // is off again by then.
        typeText(seite->kmAbField()->lineEdit(), QStringLiteral("keine Zahl"));
        type(seite->kmBisField(), QStringLiteral("12,5"));

        seite->kmFilterSwitch()->setFocus();
        QTest::keyClick(seite->kmFilterSwitch(), Qt::Key_Space);
        QVERIFY(!seite->kmFields()->isVisible());
        QTest::keyClick(seite->kmFilterSwitch(), Qt::Key_Tab);
        // The two hidden line edits must drop out of the tab chain, so the next stop is the row
        // below them.
        QCOMPARE(QApplication::focusWidget(), seite->dienstEndeSwitch());

        seite->saveButton()->click();
        QCOMPARE(lastMessage(), EinstellungenSeite::kGespeichert);
        QCOMPARE(m_f->database.scalar(QStringLiteral("SELECT kmFilterAktiv FROM einstellungen_table")), qint64(0));
        // scalar() yields an integer, so the distance is multiplied by 10 to keep one decimal:
        // 12.5 is compared as 125. The unreadable text "keine Zahl" ends up as 0.
        QCOMPARE(m_f->database.scalar(QStringLiteral("SELECT kmAb * 10 FROM einstellungen_table")), qint64(0));
        QCOMPARE(m_f->database.scalar(QStringLiteral("SELECT kmBis * 10 FROM einstellungen_table")), qint64(125));
    }

    // Tab goes through every row from top to bottom.
    void tabReachesEveryRow()
    {
        EinstellungenSeite *seite = openScreen();
        // With the filter on, the two kilometre fields take part in the tab chain and can be
        // expected below.
        seite->kmFilterSwitch()->click();
        // Each theme row and each update row is a stop of its own, whether it is the chosen one or
        // not. A new row on the screen needs an entry here at its place from the top.
        const QList<QWidget *> expected{seite->findChild<QToolButton *>(QStringLiteral("helpButton")),
                                        seite->themeRow(ThemeMode::Light),
                                        seite->themeRow(ThemeMode::Dark),
                                        seite->themeRow(ThemeMode::System),
                                        seite->kmFilterSwitch(),
                                        seite->kmAbField()->lineEdit(),
                                        seite->kmBisField()->lineEdit(),
                                        seite->dienstEndeSwitch(),
                                        seite->sicherungskopienSwitch(),
                                        seite->updateModusRow(0),
                                        seite->updateModusRow(1),
                                        seite->updateUrlField()->lineEdit(),
                                        seite->checkButton(),
                                        seite->saveButton()};
        expected.first()->setFocus();
        for (int i = 1; i < expected.size(); ++i) {
            // The key goes to whichever widget really has the focus, so the loop follows the
            // actual chain and stops at the first wrong stop.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected.at(i));
        }
    }

    void longReleaseNotesStayInsideTheWindow_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("longestWord");
        QString lines;
        // In a window 700 pixels high, 200 lines would have 3.5 pixels each, so this text cannot
        // fit without scrolling.
        for (int i = 0; i < 200; ++i)
            lines += QStringLiteral("Zeile %1: Neu im Export der Vergütung\n").arg(i);
        QTest::newRow("many lines") << lines << QStringLiteral("Vergütung");
        // A line may break after the slash, not within the file name.
        const QString datei = QString(150, u'x') + QStringLiteral(".exe");
        // The unbreakable word has 150 + 4 = 154 characters, and the test measures the label
        // against that word, not against the whole line.
        QTest::newRow("a file name longer than a line")
            << QStringLiteral("Herunterladen: https://updates.vestra-dienst.de/") + datei + QStringLiteral("\nEnde")
            << datei;
    }

    // Long release notes scroll inside a dialog that stays within the window; a word longer than a
    // line is not cut off but can be scrolled to.
    void longReleaseNotesStayInsideTheWindow()
    {
        QFETCH(QString, notes);
        QFETCH(QString, longestWord);
        EinstellungenSeite *seite = openScreen();
        // A fixed size gives the dialog a known upper limit for both directions.
        m_f->app->window()->resize(1024, 700);
        // Lives on the stack although the screen is its parent. It is destroyed when the test
        // returns, before cleanup() deletes the app, so the parent no longer has it as a child to
        // delete.
        UpdateDialog dialog(UpdateInfo{QStringLiteral("2.1.0"), notes}, seite);
        dialog.show();
        // The layout is final only once the dialog is on the screen; the sizes below would mean
        // little before that.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Update verfügbar"));
        QVERIFY(dialog.height() <= m_f->app->window()->height());
        QVERIFY(dialog.width() <= m_f->app->window()->width());
        auto *scroll = dialog.findChild<QScrollArea *>();
        QLabel *text = dialog.textLabel();
        QVERIFY(scroll->isAncestorOf(text));
        QCOMPARE(text->textFormat(), Qt::PlainText);
        // Measured with the label's own font, so the check does not depend on the fonts of the
        // machine. On failure the actual width is printed.
        QVERIFY2(text->contentsRect().width() >= text->fontMetrics().horizontalAdvance(longestWord),
                 qPrintable(QString::number(text->contentsRect().width())));
        // The scroll range has to cover what sticks out: a label of 1200 pixels in a viewport of
        // 900 needs a maximum of at least 300. If the label fits, the right side is not positive
        // and the check holds by itself.
        QVERIFY(scroll->horizontalScrollBar()->maximum() >= text->width() - scroll->viewport()->width());
    }

    void darkOnlyAfterSpeichern()
    {
        EinstellungenSeite *seite = openScreen();
        OptionRow *dunkel = seite->themeRow(ThemeMode::Dark);
        dunkel->setFocus();
        QTest::keyClick(dunkel, Qt::Key_Space);
        QVERIFY(dunkel->isChecked());
        QVERIFY(!seite->themeRow(ThemeMode::System)->isChecked());
        // Until "Speichern" the choice lives in the screen alone: provider, applied theme and
        // table must all be untouched.
        QCOMPARE(registry().themeModeProvider().value(), ThemeMode::Light);
        QCOMPARE(m_f->app->appliedTheme(), ThemeMode::Light);
        QCOMPARE(rows(), qint64(0));

        seite->saveButton()->click();

        // Saving has to reach the provider and, through it or beside it, the app window. Both are
        // compared, because a stored theme that is not applied would otherwise go unnoticed.
        QCOMPARE(registry().themeModeProvider().value(), ThemeMode::Dark);
        QCOMPARE(m_f->app->appliedTheme(), ThemeMode::Dark);
        QCOMPARE(lastMessage(), EinstellungenSeite::kGespeichert);
        QCOMPARE(m_f->database.scalar(QStringLiteral("SELECT themeMode FROM einstellungen_table")), qint64(1));
        QCOMPARE(m_f->database.scalar(QStringLiteral("SELECT benutzer_id FROM einstellungen_table")), m_musiker);

        // A second save changes the same row.
        seite->themeRow(ThemeMode::Light)->click();
        seite->saveButton()->click();
        QCOMPARE(rows(), qint64(1));
        QCOMPARE(registry().themeModeProvider().value(), ThemeMode::Light);
    }

    // "Automatische Sicherungskopien": on by default, switched like every row and kept in the
    // preference store by "Speichern", where a new screen reads it again.
    void sicherungskopienInThePreferenceStore()
    {
        EinstellungenSeite *seite = openScreen();
        OptionRow *schalter = seite->sicherungskopienSwitch();
        QCOMPARE(schalter->title(), QStringLiteral("Automatische Sicherungskopien"));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(schalter);
        QCOMPARE(a->role(), QAccessible::CheckBox);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Automatische Sicherungskopien"));
        QVERIFY(schalter->isChecked());

        schalter->setFocus();
        QTest::keyClick(schalter, Qt::Key_Space);
        QVERIFY(!schalter->isChecked());
        // Nothing is stored under this key before the first save, so the switch being on above is
        // the default and not a stored value.
        QVERIFY(!m_f->platform.preferences.values.contains(QStringLiteral("automatische_sicherungskopien")));
        seite->saveButton()->click();
        QCOMPARE(lastMessage(), EinstellungenSeite::kGespeichert);
        // Off is stored as an explicit false; a missing key would count as on again.
        QCOMPARE(m_f->platform.preferences.values.value(QStringLiteral("automatische_sicherungskopien")),
                 QVariant(false));

        // Taken off the stack first, so that the next openScreen() builds a screen that can know
        // the choice only from the store. The old pointers are not used after this.
        m_f->navigator().pop();
        QVERIFY(!openScreen()->sicherungskopienSwitch()->isChecked());
    }

    // The expected message also tells whether a row may exist. For the refused addresses the
    // stored column is not looked at.
    void addressOnSave_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("http is refused") << "http://updates.example.org/"
                                         << "Nur HTTPS-URLs sind erlaubt"
                                         << "";
        QTest::newRow("bare host is refused") << "updates.example.org"
                                              << "Ungültige Update-URL"
                                              << "";
        QTest::newRow("empty is stored empty") << ""
                                               << "Einstellungen gespeichert"
                                               << "";
        // Only the outer blanks go; the path and its final slash are stored as typed.
        QTest::newRow("trimmed") << "  https://updates.example.org/v/ "
                                 << "Einstellungen gespeichert"
                                 << "https://updates.example.org/v/";
    }

    void addressOnSave()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        EinstellungenSeite *seite = openScreen();
        type(seite->updateUrlField(), address);
        seite->saveButton()->click();
        QCOMPARE(lastMessage(), message);
        const bool saved = message == EinstellungenSeite::kGespeichert;
        QCOMPARE(rows(), qint64(saved ? 1 : 0));
        if (saved) {
            // Read with a statement of its own, because scalar() delivers numbers.
            SQLite::Statement q(m_f->database.sqlite(), "SELECT updateUrl FROM einstellungen_table");
            // SQLiteCpp throws from getColumn() unless a step has delivered a row.
            QVERIFY(q.executeStep());
            QCOMPARE(QString::fromStdString(q.getColumn(0).getString()), stored);
        }
    }

    void failedWriteIsShownAndTheThemeStays()
    {
        // The trigger makes the insert fail inside SQLite. The text given to RAISE becomes the
        // error message of the database, which is how it can be found again in the snack bar.
        m_f->database.exec(
            QStringLiteral("CREATE TRIGGER voll BEFORE INSERT ON einstellungen_table "
                           "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"));
        EinstellungenSeite *seite = openScreen();
        seite->themeRow(ThemeMode::Dark)->click();
        seite->saveButton()->click();
        QCOMPARE(lastMessage(), QStringLiteral("Einstellungen konnten nicht gespeichert werden: Datenträger voll"));
        // The theme may change only after the row is written. The choice stays selected in the
        // screen, so that saving can be tried again.
        QCOMPARE(registry().themeModeProvider().value(), ThemeMode::Light);
        QVERIFY(seite->themeRow(ThemeMode::Dark)->isChecked());
    }

    // Stricter than saving: a blank address may be stored but not asked. The text for an
    // unreadable address also differs, "Ungültige URL" here and "Ungültige Update-URL" in
    // addressOnSave_data().
    void manualCheckRefusesBadAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "  "
                               << "Bitte eine Update-URL eingeben";
        QTest::newRow("no scheme") << "updates.example.org"
                                   << "Ungültige URL";
        QTest::newRow("http") << "http://updates.example.org/"
                              << "Nur HTTPS-URLs sind erlaubt";
    }

    void manualCheckRefusesBadAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        EinstellungenSeite *seite = openScreen();
        type(seite->updateUrlField(), address);
        seite->checkButton()->click();
        QCOMPARE(lastMessage(), message);
        // A check refused before any request has no answer that could enable the button later, so
        // it must still be enabled now.
        QVERIFY(seite->checkButton()->isEnabled());
    }

    void manualCheckAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");  // empty: the update dialog opens
        QTest::newRow("newer version") << 200 << QByteArray("{\"version\":\"2.1.0\",\"releaseNotes\":\"<b>fett</b>\"}")
                                       << "";
        // The running version is shown as 2.0.0-dev.1, which semantic versioning ranks below
        // 2.0.0. The check is expected to treat the two as the same version and offer nothing.
        QTest::newRow("same version") << 200 << QByteArray("{\"version\":\"2.0.0\"}")
                                      << "Sie verwenden bereits die aktuelle Version";
        QTest::newRow("server without version file")
            << 404 << QByteArray("nicht hier") << "Update-Server nicht erreichbar oder keine Version gefunden";
        // The version is the number 2 and not a string, which must end in the same message as a
        // missing file.
        QTest::newRow("unreadable version file")
            << 200 << QByteArray("{\"version\":2}") << "Update-Server nicht erreichbar oder keine Version gefunden";
    }

    void manualCheckAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        TestHttpsServer server(m_certificates);
        // The field below gets only the folder "/vestra"; the client has to add "/version.json"
        // itself, otherwise this answer is never fetched.
        server.answer("/vestra/version.json", {status, body, {}, TestHttpsServer::Behaviour::Normal});
        EinstellungenSeite *seite = openScreen();
        // Set before the click, so that the request accepts the certificate of the test server.
        seite->setUpdateCheckOptions(trusting());
        // The field's text counts, saved or not.
        type(seite->updateUrlField(), server.origin() + QStringLiteral("/vestra"));

        DialogDriver driver(QStringLiteral("Schließen"));
        QString dialogText;
        // Reads the text while the dialog is still open and then closes it. dialogText is captured
        // by reference and is declared in the test, so it outlives the dialog.
        driver.action = [&dialogText](QDialog *dialog) {
            dialogText = dialog->findChild<QLabel *>(QStringLiteral("updateText"))->text();
            buttonWithText(dialog, QStringLiteral("Schließen"))->click();
        };
        seite->checkButton()->click();
        // The request runs in the event loop, so right after click() no answer can have been
        // handled yet and the button must be disabled.
        QVERIFY(!seite->checkButton()->isEnabled());
        QTRY_VERIFY(seite->checkButton()->isEnabled());

        if (message.isEmpty()) {
            // Waits again, because the button may be enabled before the dialog has been recorded.
            QTRY_COMPARE(driver.titles, QStringList{QStringLiteral("Update verfügbar")});
            // The server's text stays plain text.
            QCOMPARE(dialogText, QStringLiteral("Version 2.1.0 ist verfügbar.\nAktuelle Version: Version: 2.0.0-dev.1 "
                                                "Beta · 2026-07-16\n\n<b>fett</b>"));
            QVERIFY(snackBar().history().isEmpty());
        } else {
            QCOMPARE(lastMessage(), message);
            QVERIFY(driver.titles.isEmpty());
        }
        QCOMPARE(server.requests().size(), 1);
        // The check used the typed address, yet must not save it on the way.
        QCOMPARE(rows(), qint64(0));
    }

    // The button stays disabled while the request runs; a screen closed meanwhile shows nothing.
    void manualCheckWhileTheScreenCloses()
    {
        TestHttpsServer server(m_certificates);
        // The server takes the request but does not reply, so it stays open until the client's
        // limit ends it.
        server.answer("/version.json", {200, QByteArray(), {}, TestHttpsServer::Behaviour::NoAnswer});
        EinstellungenSeite *seite = openScreen();
        seite->setUpdateCheckOptions(trusting(300));
        type(seite->updateUrlField(), server.origin());
        seite->checkButton()->click();
        QVERIFY(!seite->checkButton()->isEnabled());
        QTest::keyClick(seite->checkButton(), Qt::Key_Space);  // a second press asks nothing more
        // The request must have arrived before the screen goes; otherwise the test would close the
        // screen with nothing under way.
        QTRY_COMPARE(server.requests().size(), 1);
        QVERIFY2(m_f->navigator().popScreen(seite), qPrintable(m_f->navigator().routeNames().join(QLatin1Char(','))));
        // 600 ms is twice the limit of 300 ms, so the request has timed out by now and a late
        // message would already be in the history.
        QTest::qWait(600);
        QVERIFY(snackBar().history().isEmpty());
        QCOMPARE(server.requests().size(), 1);
    }
};

// Q_OBJECT stands in a source file and not in a header, so the generated .moc has to be included
// after the class for its meta-object to be linked.
QTEST_MAIN(TestEinstellungenSeite)
#include "tst_einstellungen_seite.moc"
