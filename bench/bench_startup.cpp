// Start-up time and memory of the program against an empty Qt Widgets window of the same size.
//
// They run as whole processes on a private Xvfb of 1280 x 800 with a black root window, started
// in turn, round by round: build/vestradienst with a fresh HOME and XDG_CONFIG_HOME in a temporary
// folder (so it creates a new store and ends on the login screen), and leeres_fenster, which shows
// an empty QWidget of the program's window size and links nothing but Qt Widgets. For each process
// the time from its start until the first pixels of its window appear on the screen is taken, and
// its resident memory (VmRSS) 3 s later; beside the time, the processor time the process had used by
// then, which a busy machine disturbs less. Printed: the figures of every round, the ratios round by round
// and their medians.
//
// A third process runs in every round, schlichte_anmeldung: a bare sign-in window with the program's
// faces, a style sheet and one SQLite query, and none of the program's code. Its ratio to the empty
// window is the floor any sign-in screen of this kind starts from.
//
// The bench starts the X server itself and runs its measuring part as a second process on it
// ("bench_startup --messen"), which reads the screen through Qt.
//
// bench_startup [rounds]   (default 5; the X server takes a free display from :100 on, or
// VESTRA_BENCH_DISPLAY=N puts it on display :N)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kSettleMs = 3000;   // memory is read this long after the first pixels
constexpr int kGiveUpMs = 30000;  // a window that has not appeared by then counts as failed
const char *const kMeasureMode = "--messen";

struct Run
{
    double firstPixelsMs = -1;
    double cpuMs = -1;  // processor time of all its threads until then: less disturbed by a busy machine
    double residentMb = -1;
};

// Resident memory of a process in MB, from the kernel's status file; -1 where there is none.
double residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Processor time of all threads of a process in ms, from the kernel's scheduler statistics; -1 where
// there are none.
double cpuMs(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double total = -1;
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        total = qMax(total, 0.0) + stat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return total;
}

// One row across the middle of the screen: black until a window has drawn something there.
bool screenIsBlack(QScreen *screen)
{
    const QImage row = screen->grabWindow(0, 0, kHeight / 2, kWidth, 1).toImage().convertToFormat(QImage::Format_RGB32);
    const auto *pixels = reinterpret_cast<const QRgb *>(row.constBits());
    for (int x = 0; x < row.width(); ++x) {
        if ((pixels[x] & 0xFFFFFF) != 0)
            return false;
    }
    return true;
}

void waitForBlackScreen(QScreen *screen)
{
    QElapsedTimer clock;
    clock.start();
    while (!screenIsBlack(screen) && clock.elapsed() < 5000)
        QThread::msleep(10);
}

Run launch(QScreen *screen, const QString &executable)
{
    Run run;
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("laufzeit"));
    QFile::setPermissions(QDir(home.path()).filePath(QStringLiteral("laufzeit")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home.path()).filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir(home.path()).filePath(QStringLiteral("laufzeit")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No session bus: without this Qt would start one of its own for every process (dbus-launch).
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    for (const char *name : {"XDG_CACHE_HOME", "XDG_DATA_HOME"})
        env.remove(QString::fromLatin1(name));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(executable, {});
    if (!process.waitForStarted(10000))
        return run;
    while (clock.elapsed() < kGiveUpMs) {
        if (!screenIsBlack(screen)) {
            run.firstPixelsMs = double(clock.nsecsElapsed()) / 1e6;
            run.cpuMs = cpuMs(process.processId());
            break;
        }
        QThread::usleep(500);
    }
    if (run.firstPixelsMs >= 0) {
        QThread::msleep(kSettleMs);
        run.residentMb = residentMb(process.processId());
    }
    process.kill();
    process.waitForFinished(5000);
    waitForBlackScreen(screen);
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int measure(int argc, char *argv[], int pairs)
{
    QGuiApplication app(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    const QDir here(QCoreApplication::applicationDirPath());
    const QString program = here.filePath(QStringLiteral("vestradienst"));
    const QString empty = here.filePath(QStringLiteral("leeres_fenster"));
    const QString bare = here.filePath(QStringLiteral("schlichte_anmeldung"));
    for (const QString &path : {program, empty, bare}) {
        if (!QFileInfo(path).isExecutable()) {
            std::printf("%s fehlt (cmake --build build --target benchmarks)\n", qPrintable(path));
            return 1;
        }
    }
    waitForBlackScreen(screen);

    std::printf("start-up until the first pixels and resident memory %d s later, %d rounds, started in turn\n"
                "(program; empty window; bare sign-in window: Qt Widgets, SQLite, two font faces, no program code)\n\n",
                kSettleMs / 1000, pairs);
    std::printf("%5s %10s %8s %7s %10s %8s %7s %10s %8s %7s %8s %8s %7s\n", "round", "program ms", "empty ms",
                "ratio", "program MB", "empty MB", "ratio", "prog. cpu", "empty cpu", "ratio", "bare ms", "bare MB",
                "ratio");
    std::vector<double> timeRatios;
    std::vector<double> memoryRatios;
    std::vector<double> cpuRatios;
    std::vector<double> bareTimeRatios;
    std::vector<double> bareMemoryRatios;
    std::vector<double> ownOverBare;
    for (int round = 1; round <= pairs; ++round) {
        // Each goes first in turn, so that none always finds the caches warmer.
        const QString order[3] = {program, empty, bare};
        Run runs[3];
        for (int i = 0; i < 3; ++i) {
            const int which = (i + round - 1) % 3;
            runs[which] = launch(screen, order[which]);
        }
        const Run &own = runs[0];
        const Run &reference = runs[1];
        const Run &bareRun = runs[2];
        if (own.firstPixelsMs < 0 || reference.firstPixelsMs < 0 || bareRun.firstPixelsMs < 0) {
            std::printf("%5d  a window did not appear within %d s\n", round, kGiveUpMs / 1000);
            continue;
        }
        const double timeRatio = own.firstPixelsMs / reference.firstPixelsMs;
        const double memoryRatio = reference.residentMb > 0 ? own.residentMb / reference.residentMb : 0;
        const double cpuRatio = reference.cpuMs > 0 ? own.cpuMs / reference.cpuMs : 0;
        const double bareMemoryRatio = reference.residentMb > 0 ? bareRun.residentMb / reference.residentMb : 0;
        timeRatios.push_back(timeRatio);
        memoryRatios.push_back(memoryRatio);
        cpuRatios.push_back(cpuRatio);
        bareTimeRatios.push_back(bareRun.firstPixelsMs / reference.firstPixelsMs);
        bareMemoryRatios.push_back(bareMemoryRatio);
        ownOverBare.push_back(bareRun.residentMb > 0 ? own.residentMb / bareRun.residentMb : 0);
        std::printf("%5d %10.1f %8.1f %7.2f %10.1f %8.1f %7.2f %10.1f %8.1f %7.2f %8.1f %8.1f %7.2f\n", round,
                    own.firstPixelsMs, reference.firstPixelsMs, timeRatio, own.residentMb, reference.residentMb,
                    memoryRatio, own.cpuMs, reference.cpuMs, cpuRatio, bareRun.firstPixelsMs, bareRun.residentMb,
                    bareMemoryRatio);
        std::fflush(stdout);
    }
    if (timeRatios.empty())
        return 1;
    const double timeMedian = median(timeRatios);
    const double memoryMedian = median(memoryRatios);
    std::printf("\nmedian ratio start-up %.2f, memory %.2f (goal: within 1.3 for both): %s\n", timeMedian, memoryMedian,
                timeMedian <= 1.3 && memoryMedian <= 1.3 ? "within the goal" : "above the goal");
    std::printf("median ratio of the processor time until the first pixels %.2f\n", median(cpuRatios));
    std::printf("bare sign-in window against the empty window: start-up %.2f, memory %.2f; "
                "program against the bare sign-in window: memory %.2f\n",
                median(bareTimeRatios), median(bareMemoryRatios), median(ownOverBare));
    return 0;
}

// A display number far above those people start their own X servers on, and free now.
QString freeDisplay()
{
    for (int n = 100; n < 200; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return QString::number(n);
    }
    return QString();
}

// Starts Xvfb, runs the measuring part on it and stops the server again.
int withOwnXServer(int pairs)
{
    QString display = qEnvironmentVariable("VESTRA_BENCH_DISPLAY");
    if (display.isEmpty())
        display = freeDisplay();
    QProcess xvfb;
    xvfb.setStandardErrorFile(QProcess::nullDevice());
    xvfb.start(QStringLiteral("Xvfb"), {QLatin1Char(':') + display, QStringLiteral("-screen"), QStringLiteral("0"),
                                        QStringLiteral("%1x%2x24").arg(kWidth).arg(kHeight),
                                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-br")});
    if (!xvfb.waitForStarted(5000)) {
        std::printf("Xvfb is not installed: start-up not measured\n");
        return 0;
    }
    // Ready once its socket is there.
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + display) && waited.elapsed() < 10000 &&
           !xvfb.waitForFinished(50)) {
    }
    int result = 1;
    if (xvfb.state() != QProcess::Running) {
        std::printf("Xvfb did not start on display :%s\n", qPrintable(display));
    } else {
        QProcess measuring;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        measuring.setProcessEnvironment(env);
        measuring.setProcessChannelMode(QProcess::ForwardedChannels);
        measuring.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(kMeasureMode), QString::number(pairs)});
        measuring.waitForFinished(-1);
        result = measuring.exitStatus() == QProcess::NormalExit ? measuring.exitCode() : 1;
    }
    xvfb.terminate();
    if (!xvfb.waitForFinished(5000))
        xvfb.kill();
    return result;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], kMeasureMode) == 0)
        return measure(argc, argv, argc >= 3 ? std::max(1, atoi(argv[2])) : 5);
    QCoreApplication app(argc, argv);
    return withOwnXServer(argc >= 2 ? std::max(1, atoi(argv[1])) : 5);
}
