#include <SQLiteCpp/Database.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "database/app_database.h"
#include "database/sql/sqlite_connection.h"
#include "database/sicherungskopie_ablage.h"
#include "database/sicherungskopie_name.h"
#include "services/sicherung/sicherungskopien_dienst.h"
#include "services/sicherung/sicherungskopien_meldung.h"
#include "support/dienste_fuellen.h"

namespace {

// The open file behind the store, for filling and checking it directly.
SQLite::Database &datei(AppDatabase &db)
{
    return static_cast<Sql::SqliteConnection &>(db.connection()).database();
}


const char *const kKindModus = "--kopie-im-kind";

QByteArray hash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// The copy as sqlite3, the command-line program, sees it: the integrity check's answer and the
// number of services and musicians.
QString sqlite3Liest(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path,
                                        QStringLiteral("PRAGMA integrity_check; SELECT COUNT(*) FROM dienste_table; "
                                                       "SELECT COUNT(*) FROM benutzer_table;")});
    if (!p.waitForFinished(30000))
        return QStringLiteral("(sqlite3 hängt)");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The names of the program's copies in the folder (never the temporary ones).
QStringList kopien(const QDir &ordner)
{
    QStringList namen;
    for (const QString &name : ordner.entryList(QDir::Files, QDir::Name)) {
        if (SicherungskopieName::zerlegen(name))
            namen << name;
    }
    return namen;
}

bool mount(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("mount"), args) == 0;
}

}  // namespace

class TestSicherungskopie : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_store;
    QDir m_ordner;
    QString m_mounted;

    // A store at the current schema with count services.
    void store(int count)
    {
        AppDatabase db(m_store);
        diensteFuellen(datei(db), count);
    }

    QString anlegen(SicherungsAnlass anlass, const QDateTime &zeit = QDateTime::currentDateTime())
    {
        return SicherungskopienDienst::anlegen(m_store, anlass, zeit);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = QDir(m_dir->path()).filePath(QStringLiteral("zuvuderireroz.db"));
        m_ordner = QDir(QDir(m_dir->path()).filePath(QStringLiteral("Vestra-Sicherungskopien")));
        SicherungskopienMeldung::instanz().neuerLauf();
    }

    void cleanup()
    {
        if (!m_mounted.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {m_mounted});
        m_mounted.clear();
        m_dir.reset();
    }

    // A copy beside the store: complete, checked, under its name; older copies go by the rotation,
    // files of other names stay exactly as they were.
    void copyBesideTheStore()
    {
        store(250);
        QVERIFY(m_ordner.mkpath(QStringLiteral(".")));
        const QStringList fremd{
            QStringLiteral("notizen.txt"), QStringLiteral("zuvuderireroz_2020-01-01_000000_taeglich (1).db"),
            QStringLiteral("andere_2020-01-01_000000_taeglich.db"), QStringLiteral("zuvuderireroz.db")};
        for (const QString &name : fremd) {
            QFile f(m_ordner.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("nicht vom Programm");
        }
        // Two copies the rotation gives up: a daily one of two years ago behind seven newer ones,
        // and one before an import 31 days ago.
        const QDateTime jetzt = QDateTime::currentDateTime();
        const QString alt = SicherungskopieAblage::ausDatei(m_store, SicherungsAnlass::Taeglich, jetzt.addYears(-2));
        const QString import =
            SicherungskopieAblage::ausDatei(m_store, SicherungsAnlass::VorImport, jetzt.addDays(-31));
        QStringList bleiben;
        for (int tag = 1; tag <= 6; ++tag)
            bleiben << QFileInfo(
                           SicherungskopieAblage::ausDatei(m_store, SicherungsAnlass::Taeglich, jetzt.addDays(-tag)))
                           .fileName();

        const QString pfad = anlegen(SicherungsAnlass::Taeglich, jetzt);

        QCOMPARE(QFileInfo(pfad).fileName(), QStringLiteral("zuvuderireroz_") +
                                                 jetzt.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) +
                                                 QStringLiteral("_taeglich.db"));
        QCOMPARE(QFileInfo(pfad).absolutePath(), m_ordner.absolutePath());
        QCOMPARE(sqlite3Liest(pfad), QStringLiteral("ok 250 1"));
        QVERIFY(!QFile::exists(alt));
        QVERIFY(!QFile::exists(import));
        QStringList erwartet = fremd + bleiben;
        erwartet << QFileInfo(pfad).fileName();
        erwartet.sort();
        QCOMPARE(m_ordner.entryList(QDir::Files, QDir::Name), erwartet);
        for (const QString &name : fremd)
            QCOMPARE(hash(m_ordner.filePath(name)),
                     QCryptographicHash::hash("nicht vom Programm", QCryptographicHash::Sha256));

        // The day's copy is made once.
        QVERIFY(SicherungskopienDienst::taeglich(m_store, jetzt.addSecs(60)));
        QCOMPARE(kopien(m_ordner).size(), 7);
    }

    // kill -9 while a copy is written: the store and the earlier copies are unharmed, and no file
    // with a copy's name exists for the cut-off copy. The next copy clears its remains.
    void killDuringACopy()
    {
        store(20000);
        const QString frueher = anlegen(SicherungsAnlass::VorImport);
        const QByteArray storeVorher = hash(m_store);
        const QByteArray frueherVorher = hash(frueher);

        QProcess kind;
        kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kind.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kKindModus), m_store});
        // Killed after its first step: the copy is half written.
        QVERIFY(kind.waitForReadyRead(20000));
        QVERIFY(kind.readLine().startsWith("schritt"));
        kind.kill();
        QVERIFY(kind.waitForFinished(10000));
        QCOMPARE(kind.exitStatus(), QProcess::CrashExit);

        QCOMPARE(kopien(m_ordner), QStringList{QFileInfo(frueher).fileName()});
        bool halbeKopie = false;
        for (const QString &name : m_ordner.entryList(QDir::Files))
            halbeKopie = halbeKopie || name.endsWith(QStringLiteral(".unfertig"));
        QVERIFY2(halbeKopie, "the child was killed before it began to write");
        QCOMPARE(hash(m_store), storeVorher);
        QCOMPARE(hash(frueher), frueherVorher);
        QCOMPARE(sqlite3Liest(m_store), QStringLiteral("ok 20000 1"));
        QCOMPARE(sqlite3Liest(frueher), QStringLiteral("ok 20000 1"));

        const QString neu = anlegen(SicherungsAnlass::Taeglich);
        QCOMPARE(sqlite3Liest(neu), QStringLiteral("ok 20000 1"));
        QStringList erwartet{QFileInfo(frueher).fileName(), QFileInfo(neu).fileName()};
        erwartet.sort();
        QCOMPARE(m_ordner.entryList(QDir::Files, QDir::Name), erwartet);
    }

    // A copy that cannot be written: the reason, the message of the run once, nothing lost.
    void failureLosesNothing_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("grund");
        QTest::newRow("Ordner ist eine Datei") << "datei"
                                               << "Der Ordner";
        QTest::newRow("Datenträger voll") << "voll"
                                          << "Der Datenträger ist voll";
        QTest::newRow("schreibgeschützter Ordner") << "schreibgeschützt"
                                                   << "Der Ordner kann nicht beschrieben werden";
    }

    void failureLosesNothing()
    {
        QFETCH(QString, fall);
        QFETCH(QString, grund);
        store(0);
        QString frueher;
        if (fall == QStringLiteral("datei")) {
            QFile f(m_ordner.path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Ordner");
        } else {
            // A real file system of its own: full or read-only for root too. Needs root to mount.
            QVERIFY(QDir().mkpath(m_ordner.path()));
            if (!mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=256k"), QStringLiteral("tmpfs"), m_ordner.path()}))
                QSKIP("mounting a small tmpfs needs root");
            m_mounted = m_ordner.path();
            frueher = anlegen(SicherungsAnlass::VorImport, QDateTime::currentDateTime().addSecs(-60));
            if (fall == QStringLiteral("schreibgeschützt")) {
                QVERIFY(mount({QStringLiteral("-o"), QStringLiteral("remount,ro"), m_ordner.path()}));
            } else {
                AppDatabase db(m_store);
                diensteFuellen(datei(db), 5000);  // well above the 256 KB
            }
        }
        const QByteArray storeVorher = hash(m_store);
        const QByteArray frueherVorher = frueher.isEmpty() ? QByteArray() : hash(frueher);
        const QStringList vorher = m_ordner.entryList(QDir::Files, QDir::Name);

        QString fehler;
        try {
            anlegen(SicherungsAnlass::Taeglich);
        } catch (const std::exception &e) {
            fehler = QString::fromUtf8(e.what());
        }
        QVERIFY2(fehler.startsWith(grund), qPrintable(fehler));
        QCOMPARE(hash(m_store), storeVorher);
        QCOMPARE(m_ordner.entryList(QDir::Files, QDir::Name), vorher);
        if (!frueher.isEmpty())
            QCOMPARE(hash(frueher), frueherVorher);

        // In the running program: logged every time, shown once per run.
        QSignalSpy angezeigt(&SicherungskopienMeldung::instanz(), &SicherungskopienMeldung::anzeigen);
        QVERIFY(!SicherungskopienDienst::versuchen(m_store, SicherungsAnlass::VorImport));
        QVERIFY(!SicherungskopienDienst::versuchen(m_store, SicherungsAnlass::Taeglich));
        QTRY_COMPARE(angezeigt.size(), 1);
        QTest::qWait(50);
        QCOMPARE(angezeigt.size(), 1);
        QVERIFY(angezeigt.first().first().toString().startsWith(
            QStringLiteral("Sicherungskopie konnte nicht angelegt werden: ") + grund));
        QCOMPARE(m_ordner.entryList(QDir::Files, QDir::Name), vorher);
    }

    // A restored copy of an older schema (one made before an upgrade) is upgraded again, after a
    // copy of its own, before the open connection uses it.
    void restoredOlderCopyIsUpgraded()
    {
        AppDatabase db(m_store);
        diensteFuellen(datei(db), 10);
        const QString alt = anlegen(SicherungsAnlass::Taeglich, QDateTime::currentDateTime().addSecs(-120));
        {
            SQLite::Database copy(alt.toStdString(), SQLite::OPEN_READWRITE);
            copy.exec("ALTER TABLE einstellungen_table DROP COLUMN owner_id");
            copy.exec("PRAGMA user_version = 10");
        }
        datei(db).exec("DELETE FROM dienste_table");

        SicherungskopienDienst::wiederherstellen(m_store, alt);
        db.reopen();
        SQLite::Database &c = datei(db);
        QCOMPARE(c.execAndGet("PRAGMA user_version").getInt(), 11);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM dienste_table").getInt(), 10);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM einstellungen_table WHERE owner_id IS NULL").getInt(), 0);

        QStringList anlaesse;
        for (const SicherungskopienDienst::Eintrag &e : SicherungskopienDienst::auflisten(m_store))
            anlaesse << SicherungskopieName::anlassText(e.anlass) + QLatin1Char(' ') +
                            QString::number(e.befund.dienste);
        QCOMPARE(anlaesse, (QStringList{"vor-upgrade 10", "vor-wiederherstellung 0", "taeglich 10"}));
    }

    // A copy whose pages are damaged fails its check and is listed as damaged.
    void damagedCopyIsListedAsSuch()
    {
        store(2000);
        const QString heil = anlegen(SicherungsAnlass::VorImport, QDateTime::currentDateTime().addSecs(-60));
        const QString kaputt = anlegen(SicherungsAnlass::Taeglich);
        {
            QFile f(kaputt);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(8192, '\x5a'));
        }
        const QList<SicherungskopienDienst::Eintrag> liste = SicherungskopienDienst::auflisten(m_store);
        QCOMPARE(liste.size(), 2);
        QCOMPARE(liste[0].pfad, kaputt);  // newest first
        QVERIFY(!liste[0].befund.intakt);
        QVERIFY(!liste[0].befund.fehler.isEmpty());
        QCOMPARE(liste[1].pfad, heil);
        QVERIFY(liste[1].befund.intakt);
        QCOMPARE(liste[1].befund.dienste, qint64(2000));
        QCOMPARE(liste[1].befund.musiker, qint64(1));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SicherungskopienDienst::wiederherstellen(m_store, kaputt));
    }
};

int main(int argc, char *argv[])
{
    // The child of killDuringACopy: writes one copy slowly, telling each step on its output.
    if (argc == 3 && qstrcmp(argv[1], kKindModus) == 0) {
        QCoreApplication app(argc, argv);
        SicherungskopieAblage::ausDatei(QString::fromLocal8Bit(argv[2]), SicherungsAnlass::Taeglich,
                                        QDateTime::currentDateTime().addSecs(5), [](int kopiert, int gesamt) {
                                            std::printf("schritt %d/%d\n", kopiert, gesamt);
                                            std::fflush(stdout);
                                            QThread::msleep(500);
                                        });
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestSicherungskopie test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sicherungskopie.moc"
