// A safety copy of a store of 100,000 services beside the same copy made by the sqlite3 program
// (sqlite3 <store> ".backup <copy>"). Best of several runs each:
// - program: SicherungskopieAblage::ausDatei, as the program makes a copy: online backup in steps
//   into a temporary file, PRAGMA integrity_check of that file, rename to its final name;
// - backup only: the same online backup in steps without the check;
// - sqlite3: the command-line program's .backup, started as a process (its start is included).
// The wall and processor times, the store's size and the ratios are printed. Goal: the program's
// copy within 1.5 times the time of sqlite3's.

#include <SQLiteCpp/Database.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "../tests/support/dienste_fuellen.h"
#include "bench_timing.h"
#include "database/app_database.h"
#include "database/sql/sqlite_connection.h"
#include "database/sicherungskopie_ablage.h"
#include "database/sicherungskopie_kopierer.h"

namespace {

constexpr int kServices = 100000;
constexpr int kRuns = 9;

void removeAll(const QDir &folder)
{
    for (const QString &name : folder.entryList(QDir::Files))
        QFile::remove(folder.filePath(name));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString store = QDir(dir.path()).filePath(QStringLiteral("zuvuderireroz.db"));
    {
        AppDatabase database(store);
        diensteFuellen(static_cast<Sql::SqliteConnection &>(database.connection()).database(), kServices);
    }
    const QDir copies(QDir(dir.path()).filePath(QStringLiteral("Vestra-Sicherungskopien")));
    QDir().mkpath(copies.path());
    const QString plain = QDir(dir.path()).filePath(QStringLiteral("kopie.db"));
    std::printf("store: %d services, %.1f MB\n", kServices, QFileInfo(store).size() / 1048576.0);

    BenchTiming program;
    BenchTiming backupOnly;
    BenchTiming sqlite3;
    bool failed = false;
    for (int run = 0; run < kRuns; ++run) {
        removeAll(copies);
        program.run([&] {
            try {
                SicherungskopieAblage::ausDatei(store, SicherungsAnlass::Taeglich, QDateTime::currentDateTime());
            } catch (const std::exception &e) {
                std::fprintf(stderr, "copy failed: %s\n", e.what());
                failed = true;
            }
        });
        QFile::remove(plain);
        backupOnly.run([&] { SicherungskopieKopierer::ausDatei(store, plain); });
        QFile::remove(plain);
        sqlite3.run([&] {
            const int rc =
                QProcess::execute(QStringLiteral("sqlite3"), {store, QStringLiteral(".backup '%1'").arg(plain)});
            failed = failed || rc != 0;
        });
    }
    if (failed || !QFileInfo::exists(plain)) {
        std::fprintf(stderr, "a copy failed\n");
        return 1;
    }
    std::printf("%-34s %9s %9s\n", "", "wall ms", "cpu ms");
    std::printf("%-34s %9.1f %9.1f\n", "program (backup, check, rename)", program.wallMs, program.cpuMs);
    std::printf("%-34s %9.1f %9.1f\n", "program, backup only", backupOnly.wallMs, backupOnly.cpuMs);
    std::printf("%-34s %9.1f %9s\n", "sqlite3 .backup (own process)", sqlite3.wallMs, "-");
    std::printf("ratio program / sqlite3: %.2f (backup only: %.2f), goal <= 1.5\n", program.wallMs / sqlite3.wallMs,
                backupOnly.wallMs / sqlite3.wallMs);
    return 0;
}
