/*
 * Puts a yes/no deletion question through simulated key presses, button texts and window closing,
 * and checks that the answer is true for the Löschen row alone. A DialogDriver set up before
 * loeschenJaNeinDialog is called acts on the open dialog, and its recorded titles and texts are
 * read once the call is back. Two further tests build the dialog directly and look at focus,
 * default button and text format without asking anything.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "dialoge/loeschen_ja_nein_dialog.h"
#include "widgets/dialog_driver.h"

class TstLoeschenJaNeinDialog : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void safeAnswerHasTheFocus();
    void userTextsArePlain();
    void parentClosedWhileAsking();
};

void TstLoeschenJaNeinDialog::answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("Löschen") << QStringLiteral("Löschen") << true;
    QTest::newRow("Abbruch") << QStringLiteral("Abbruch") << false;
    QTest::newRow("Escape") << QString() << false;
    // Both Enter keys have to answer no: Abbruch holds the focus and is the default button, so a
    // key pressed out of habit deletes nothing.
    QTest::newRow("Enter") << QStringLiteral("enter") << false;
    QTest::newRow("Return") << QStringLiteral("return") << false;
    QTest::newRow("closed") << QStringLiteral("close") << false;
}

void TstLoeschenJaNeinDialog::answers()
{
    QFETCH(QString, how);
    QFETCH(bool, deleted);
    QWidget screen;
    screen.show();
    DialogDriver driver(how);
    if (how == QLatin1String("enter") || how == QLatin1String("return")) {
        driver.action = [how](QDialog *dialog) {
            // The key goes to the widget with the focus, as a user's key would, so the row tests
            // where the dialog itself puts the focus. focusWidget() can be null; then the dialog
            // gets the key.
            QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QTest::keyClick(target, how == QLatin1String("enter") ? Qt::Key_Enter : Qt::Key_Return);
        };
    } else if (how == QLatin1String("close")) {
        driver.action = [](QDialog *dialog) { dialog->close(); };
    }
    const bool answer = loeschenJaNeinDialog(&screen, QStringLiteral("Soll der Diensteinsatz gelöscht werden?"),
                                             QStringLiteral("Der Diensteinsatz wird entfernt."));
    QCOMPARE(answer, deleted);
    QCOMPARE(driver.titles, QStringList{QStringLiteral("Soll der Diensteinsatz gelöscht werden?")});
    QVERIFY(driver.texts.first().contains(QStringLiteral("Der Diensteinsatz wird entfernt.")));
    // Each question gets screen as its parent, so a dialog that was not deleted would stay among
    // its children for as long as screen lives.
    QVERIFY(screen.findChildren<LoeschenJaNeinDialog *>().isEmpty());
}

void TstLoeschenJaNeinDialog::safeAnswerHasTheFocus()
{
    QWidget screen;
    screen.show();
    LoeschenJaNeinDialog dialog(QStringLiteral("Sollen 3 Diensteinsätze gelöscht werden?"), QStringLiteral("x"),
                                &screen);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Sollen 3 Diensteinsätze gelöscht werden?"));
    QCOMPARE(dialog.focusWidget(), dialog.abbruchButton());
    QVERIFY(dialog.abbruchButton()->isDefault());
    QVERIFY(!dialog.loeschenButton()->isDefault());
    QCOMPARE(dialog.loeschenButton()->text(), QStringLiteral("Löschen"));
}

void TstLoeschenJaNeinDialog::userTextsArePlain()
{
    LoeschenJaNeinDialog dialog(QStringLiteral("<b>Titel</b>"), QStringLiteral("<b>Stift Schaffhausen</b>"));
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(dialog.contentLabel()->text(), QStringLiteral("<b>Stift Schaffhausen</b>"));
}

// The screen that asked goes away while the question is open (the window was closed): no deletion.
void TstLoeschenJaNeinDialog::parentClosedWhileAsking()
{
    // On the heap, because the action deletes it during the call; a stack object would be
    // destroyed a second time at the end of the test.
    auto *screen = new QWidget;
    screen->show();
    DialogDriver driver(QStringLiteral("Löschen"));
    driver.action = [screen](QDialog *) { delete screen; };
    QVERIFY(!loeschenJaNeinDialog(screen, QStringLiteral("Titel"), QStringLiteral("Inhalt")));
}

QTEST_MAIN(TstLoeschenJaNeinDialog)
#include "tst_loeschen_ja_nein_dialog.moc"
