#include <QProcess>
#include <QtTest>
#include <stdexcept>

#include "core/bibliothek.h"
#include "services/auth/krypto_api.h"
#include "services/export/xlsxwriter_api.h"
#include "services/export/zip_api.h"
#include "services/pdf/pdf_info_modul.h"
#include "services/update/update_abruf_modul.h"
#include "widgets/diagramme_modul.h"

namespace {

QString message(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

}  // namespace

class TestBibliothek : public QObject
{
    Q_OBJECT

private slots:
    // The program starts without the libraries only exports, the update check, the statistics' charts
    // and the password hash need: none of them is named in the program file, so the dynamic linker
    // never loads them at start.
    void programIsNotLinkedWithLazyLibraries()
    {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vestradienst"));
        QVERIFY2(QFileInfo::exists(program), qPrintable(program));
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), program});
        QVERIFY(readelf.waitForFinished(30000));
        const QString dynamic = QString::fromUtf8(readelf.readAllStandardOutput());
        QVERIFY(dynamic.contains(QLatin1String("libQt6Widgets")));
        for (const char *lazy : {"libqpdf", "libzip", "libxlsxwriter", "libcrypto", "libQt6Network", "libQt6Charts"})
            QVERIFY2(!dynamic.contains(QLatin1String(lazy)), lazy);
    }

    // Every function of the tables is found in the library it is loaded from, and the modules beside
    // the program export their entry.
    void tablesAndModulesResolve()
    {
        const auto voll = [](const auto &api) {
            const auto *zeiger = reinterpret_cast<void *const *>(&api);
            for (size_t i = 0; i < sizeof(api) / sizeof(void *); ++i) {
                if (!zeiger[i])
                    return false;
            }
            return true;
        };
        QVERIFY(voll(ZipApi::get()));
        QVERIFY(voll(XlsxwriterApi::get()));
        QVERIFY(voll(KryptoApi::get()));
        for (const auto &[modul, funktion] : {std::pair{VESTRA_PDF_INFO_MODUL, VESTRA_PDF_INFO_FUNKTION},
                                              std::pair{VESTRA_NETZ_MODUL, VESTRA_NETZ_FUNKTION},
                                              std::pair{VESTRA_DIAGRAMME_MODUL, VESTRA_DIAGRAMME_FUNKTION}})
            QVERIFY(Bibliothek::funktion(Bibliothek::programmteil(modul), modul, funktion));
    }

    // What is missing is named in a German message, never a crash.
    void missingPiecesAreReported()
    {
        QCOMPARE(message([] { Bibliothek::programmteil("libvestra_gibtsnicht.so"); }).section(QLatin1Char(':'), 0, 0),
                 QStringLiteral("Die Programmbibliothek libvestra_gibtsnicht.so konnte nicht geladen werden"));
        QVERIFY(message([] { Bibliothek::system("libvestra_gibtsnicht.so.9"); })
                    .startsWith(QLatin1String(
                        "Die Programmbibliothek libvestra_gibtsnicht.so.9 konnte nicht geladen werden: ")));
        void *netz = Bibliothek::programmteil(VESTRA_NETZ_MODUL);
        QCOMPARE(message([netz] { Bibliothek::funktion(netz, VESTRA_NETZ_MODUL, "vestra_gibtsnicht"); }),
                 QStringLiteral("Der Programmbibliothek libvestra_netz.so fehlt die Funktion vestra_gibtsnicht."));
    }

    // A module lies beside the program in the build folder, and in ../lib/vestradienst when the
    // program is installed to a bin folder; beside the program wins, and nothing else is searched.
    void modulePlaces_data()
    {
        QTest::addColumn<QStringList>("dateien");  // files of the name libvestra_x.so, below the tree
        QTest::addColumn<QString>("erwartet");     // the file programmteilPfad answers for usr/bin

        QTest::newRow("build folder") << QStringList{"usr/bin/libvestra_x.so"} << "usr/bin/libvestra_x.so";
        QTest::newRow("installed") << QStringList{"usr/lib/vestradienst/libvestra_x.so"}
                                   << "usr/lib/vestradienst/libvestra_x.so";
        QTest::newRow("both: beside the program wins")
            << QStringList{"usr/bin/libvestra_x.so", "usr/lib/vestradienst/libvestra_x.so"} << "usr/bin/libvestra_x.so";
        QTest::newRow("neither: the load names the place beside the program")
            << QStringList{} << "usr/bin/libvestra_x.so";
        QTest::newRow("other folders are not searched")
            << QStringList{"usr/lib/libvestra_x.so", "usr/libvestra_x.so", "usr/lib/x86_64-linux-gnu/libvestra_x.so",
                           "usr/bin/lib/vestradienst/libvestra_x.so"}
            << "usr/bin/libvestra_x.so";
    }

    void modulePlaces()
    {
        QFETCH(QStringList, dateien);
        QFETCH(QString, erwartet);

        QTemporaryDir baum;
        QDir wurzel(baum.path());
        QVERIFY(wurzel.mkpath(QStringLiteral("usr/bin")));
        for (const QString &datei : dateien) {
            QVERIFY(wurzel.mkpath(QFileInfo(datei).path()));
            QFile f(wurzel.filePath(datei));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(
            Bibliothek::programmteilPfad(wurzel.filePath(QStringLiteral("usr/bin")), QStringLiteral("libvestra_x.so")),
            wurzel.filePath(erwartet));
    }

    // A module is only taken from the program's folder: a file of that name in the working folder
    // is never loaded in its place.
    void modulesComeFromTheProgramFolderOnly()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QDir(Bibliothek::programmOrdner()).filePath(QStringLiteral(VESTRA_NETZ_MODUL)),
                            dir.filePath(QStringLiteral("libvestra_nur_hier.so"))));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString fehler = message([] { Bibliothek::programmteil("libvestra_nur_hier.so"); });
        QDir::setCurrent(before);
        QVERIFY2(fehler.startsWith(QLatin1String("Die Programmbibliothek libvestra_nur_hier.so")), qPrintable(fehler));
    }
};

QTEST_GUILESS_MAIN(TestBibliothek)
#include "tst_bibliothek.moc"
