/*
 * Checks how the command line is answered, first by calling Befehlszeile::auswerten with argument
 * lists, then by running the built vestradienst as a child process. The expected answer is whether
 * to end, an exit status, a text for standard output and one for standard error. Rows from a _data
 * slot feed the slot of the same name, and kHinweis closes the expected error texts in both
 * halves. The second half needs the program in the test's own folder.
 */
#include <QtTest>

#include "core/befehlszeile.h"

namespace {

// The literal is split after \x9C because a hex escape takes in all hex digits that follow:
// unsplit, the "be" of "bersicht" would become part of the escape.
const QString kHinweis = QString::fromUtf8(
    "Eine \xC3\x9C"
    "bersicht der Optionen zeigt \xE2\x80\x9Evestradienst --help\xE2\x80\x9C.\n");

}  // namespace

class TestBefehlszeile : public QObject
{
    Q_OBJECT

private slots:
    void auswerten_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<bool>("beenden");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("ausgabe");
        QTest::addColumn<QString>("fehler");

        const QString version = QStringLiteral("Vestra-Dienst 2.0.0-dev.1\n");
        QTest::newRow("no options: the window opens") << QStringList{} << false << 0 << QString() << QString();
        QTest::newRow("--version") << QStringList{"--version"} << true << 0 << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << true << 0 << version << QString();
        // The start options Qt's application object reads itself pass through, one dash or two.
        QTest::newRow("Qt's options") << QStringList{"-platform", "offscreen", "--style", "Fusion",
                                                     "-session",  "1a2b",      "-reverse"}
                                      << false << 0 << QString() << QString();
        // Errors end with status 2 and leave ausgabe empty; fehler holds the message followed by
        // the hint.
        QTest::newRow("unknown long option")
            << QStringList{"--gibtsnicht"} << true << 2 << QString()
            << QString::fromUtf8("vestradienst: Unbekannte Option \xE2\x80\x9E--gibtsnicht\xE2\x80\x9C.\n") + kHinweis;
        // The error wins although --version comes first. The message quotes -x, not -x=1: the
        // equals sign and what follows are cut off.
        QTest::newRow("unknown option even beside --version")
            << QStringList{"--version", "-x=1"} << true << 2 << QString()
            << QString::fromUtf8("vestradienst: Unbekannte Option \xE2\x80\x9E-x\xE2\x80\x9C.\n") + kHinweis;
        // -platform takes its value from the next argument, like offscreen in the row of Qt's
        // options; here the list ends too early.
        QTest::newRow("value missing")
            << QStringList{"-platform"} << true << 2 << QString()
            << QString::fromUtf8("vestradienst: Zur Option \xE2\x80\x9E-platform\xE2\x80\x9C fehlt der Wert.\n") +
                   kHinweis;
        QTest::newRow("value where none belongs")
            << QStringList{"--version=3"} << true << 2 << QString()
            << QString::fromUtf8("vestradienst: Die Option \xE2\x80\x9E--version\xE2\x80\x9C nimmt keinen Wert an.\n") +
                   kHinweis;
        QTest::newRow("a file name") << QStringList{"dienste.db"} << true << 2 << QString()
                                     << QString::fromUtf8(
                                            "vestradienst: Unerwartetes Argument \xE2\x80\x9E"
                                            "dienste.db\xE2\x80\x9C.\n") +
                                            kHinweis;
    }

    void auswerten()
    {
        QFETCH(QStringList, argumente);
        QFETCH(bool, beenden);
        QFETCH(int, status);
        QFETCH(QString, ausgabe);
        QFETCH(QString, fehler);

        // The program's path goes first, as in the arguments main receives. It must not be judged
        // as an argument itself, and the messages still begin with the bare name.
        const Befehlszeile::Ergebnis ergebnis =
            Befehlszeile::auswerten(QStringList{QStringLiteral("/usr/bin/vestradienst")} + argumente);
        QCOMPARE(ergebnis.beenden, beenden);
        QCOMPARE(ergebnis.status, status);
        QCOMPARE(ergebnis.ausgabe, ausgabe);
        QCOMPARE(ergebnis.fehler, fehler);
    }

    // The help wins over the version where both are asked for.
    void hilfeIstDeutsch()
    {
        // -v stands first, so an answer taken from the first option found would fail here.
        const Befehlszeile::Ergebnis ergebnis =
            Befehlszeile::auswerten({QStringLiteral("vestradienst"), QStringLiteral("-v"), QStringLiteral("--help")});
        QVERIFY(ergebnis.beenden);
        QCOMPARE(ergebnis.status, 0);
        QCOMPARE(ergebnis.fehler, QString());
        QCOMPARE(ergebnis.ausgabe,
                 QString::fromUtf8("Aufruf: vestradienst [Optionen]\n"
                                   "Vestra-Dienst \xE2\x80\x93 Dienste in der Kirchenmusik erfassen und abrechnen.\n"
                                   "\n"
                                   "Optionen:\n"
                                   "  -h, --help     Zeigt diese Hilfe an.\n"
                                   "  -v, --version  Zeigt die Version des Programms an.\n"
                                   "\n"
                                   "Au\xC3\x9F"
                                   "erdem versteht das Programm die Startoptionen von Qt, zum Beispiel "
                                   "-platform, -style und -session.\n"));
    }

    // The real program answers without a display and without opening a window: with no display
    // and no platform set, creating the application object would fail.
    void programmOhneBildschirm_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("ausgabe");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("version") << QStringList{"--version"} << 0 << QStringLiteral("Vestra-Dienst 2.0.0-dev.1\n")
                                 << QString();
        QTest::newRow("bad option") << QStringList{"--farbe=blau"} << 2 << QString()
                                    << QString::fromUtf8(
                                           "vestradienst: Unbekannte Option \xE2\x80\x9E--farbe\xE2\x80\x9C.\n") +
                                           kHinweis;
    }

    void programmOhneBildschirm()
    {
        QFETCH(QStringList, argumente);
        QFETCH(int, status);
        QFETCH(QString, ausgabe);
        QFETCH(QString, fehler);

        QProcess programm;
        // Starts from a copy of the test's environment, so that search paths and the like still
        // reach the program; removing the three names leaves the test's own environment as it is.
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            umgebung.remove(QString::fromLatin1(name));
        programm.setProcessEnvironment(umgebung);
        programm.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vestradienst")),
                       argumente);
        // Also false when the program can't be started, for example because it hasn't been built.
        // After 30 seconds a hanging program fails the test instead of blocking it.
        QVERIFY(programm.waitForFinished(30000));
        // Comes before the exit code, which means nothing after a crash.
        QCOMPARE(programm.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programm.exitCode(), status);
        // Both streams are compared whole, so a stray warning on standard error fails the test
        // even if the answer is right.
        QCOMPARE(QString::fromUtf8(programm.readAllStandardOutput()), ausgabe);
        QCOMPARE(QString::fromUtf8(programm.readAllStandardError()), fehler);
    }
};

// Creates a QCoreApplication, which applicationDirPath needs, but no GUI application, so the test
// itself runs without a display.
QTEST_GUILESS_MAIN(TestBefehlszeile)
#include "tst_befehlszeile.moc"
