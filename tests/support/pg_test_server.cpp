/*
 * Sets up a PostgreSQL cluster by running its command line tools and hands out connection
 * descriptions for it. The constructor works in a fixed order: password file, folder ownership,
 * initdb, watchdog, then the start on a free port. Every tool except the watchdog goes through
 * run(), which changes to the postgres user when needed and turns the exit status into a bool.
 * Tests then get separate schemas from createSchema(), whose description is also what dropSchema()
 * reads the schema name from.
 */
#include "support/pg_test_server.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QtGlobal>
#include <cstdlib>

namespace {

// initdb creates this role as the cluster's superuser and description() logs in with it, so both
// must use the same name.
const char *const kUser = "vestra";

bool asRoot()
{
    return ::geteuid() == 0;
}

int freePort()
{
    // Port 0 lets the system pick an unused port. The probe gives it up on return, so another
    // process can take it before the server does; the start loop in the constructor tries again
    // for that case.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port for the test server");
    return probe.serverPort();
}

}  // namespace

PgTestServer &PgTestServer::shared()
{
    static PgTestServer server;
    return server;
}

PgTestServer::PgTestServer() : m_bin(QStringLiteral("/usr/lib/postgresql/15/bin"))
{
    if (!m_dir.isValid())
        qFatal("no temporary folder for the test server");
    m_password = QString::number(QRandomGenerator::global()->generate64(), 36);
    const QString dir = m_dir.path();
    {
        // The inner block closes the file, which flushes the password to disk before initdb reads
        // it through --pwfile.
        QFile pw(QDir(dir).filePath(QStringLiteral("pw")));
        if (!pw.open(QIODevice::WriteOnly) || pw.write(m_password.toUtf8() + '\n') < 0)
            qFatal("cannot write the password file");
    }
    // This comes after the password file is written, so that postgres owns that file too. The
    // program is not under m_bin, so run() leaves it running as root.
    if (asRoot() && !run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres"), dir}))
        qFatal("cannot give the test server's folder to postgres");
    if (!run(
            m_bin + QStringLiteral("/initdb"),
            {QStringLiteral("-D"), dir + QStringLiteral("/data"), QStringLiteral("-A"), QStringLiteral("scram-sha-256"),
             QStringLiteral("--pwfile=") + dir + QStringLiteral("/pw"), QStringLiteral("-U"), QLatin1String(kUser),
             QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")}))
        qFatal("initdb failed");
    // The watchdog stops and removes the cluster once this process is gone, however it ended.
    const QString stopCommand = QStringLiteral("%1/pg_ctl -D %2/data -m immediate -w stop").arg(m_bin, dir);
    const QString watch =
        QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 0.5; done; %2 %3 >/dev/null 2>&1; rm -rf %4")
            .arg(QString::number(::getpid()), asRoot() ? QStringLiteral("runuser -u postgres --") : QString(),
                 stopCommand, dir);
    // setsid gives the watchdog its own session, so signals to the test's process group do not end
    // it. It starts before the server, so the folder is also removed when the start below fails
    // and qFatal aborts without destructors. kill -0 sends no signal, it only asks every half
    // second whether the process still exists.
    QProcess::startDetached(QStringLiteral("setsid"), {QStringLiteral("sh"), QStringLiteral("-c"), watch});

    // Each attempt takes a new port. With -w pg_ctl waits until the server is ready, so m_running
    // means that connections can be made.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = freePort();
        m_running = run(m_bin + QStringLiteral("/pg_ctl"),
                        {QStringLiteral("-D"), dir + QStringLiteral("/data"), QStringLiteral("-l"),
                         dir + QStringLiteral("/log"), QStringLiteral("-o"),
                         QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(dir).arg(m_port),
                         QStringLiteral("-w"), QStringLiteral("start")});
    }
    if (!m_running)
        qFatal("the test server did not start");
    std::atexit([] { shared().stop(); });
}

PgTestServer::~PgTestServer()
{
    stop();
}

void PgTestServer::stop()
{
    if (!m_running)
        return;
    // Cleared before pg_ctl runs, so a second call returns at once even if this stop fails.
    m_running = false;
    run(m_bin + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), m_dir.path() + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("fast"),
         QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PgTestServer::run(const QString &program, const QStringList &arguments, QString *output) const
{
    QProcess process;
    QStringList args = arguments;
    QString command = program;
    const bool server = program.startsWith(m_bin);
    if (server && asRoot()) {
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments;
        command = QStringLiteral("runuser");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), m_password);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::tempPath());
    process.start(command, args);
    // False also when the program could not be started. The second wait collects the killed
    // process before QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // Filled before the exit status is checked, so a caller can receive partial output from a
    // failed command.
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << command << args.join(QLatin1Char(' '))
                             << "failed:" << QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    return true;
}

QString PgTestServer::description(const QString &schema) const
{
    QString d = QStringLiteral("host=127.0.0.1 port=%1 user=%2 password=%3 dbname=postgres")
                    .arg(QString::number(m_port), QLatin1String(kUser), m_password);
    if (!schema.isEmpty())
        d += QStringLiteral(" options='-c search_path=%1'").arg(schema);
    return d;
}

QString PgTestServer::createSchema()
{
    // Process id and counter keep names apart: process 4711 gets t4711_1, then t4711_2.
    const QString schema = QStringLiteral("t%1_%2").arg(::getpid()).arg(++m_nextSchema);
    if (!run(m_bin + QStringLiteral("/psql"), {description(), QStringLiteral("-qAt"), QStringLiteral("-c"),
                                               QStringLiteral("CREATE SCHEMA %1").arg(schema)}))
        qFatal("cannot create a schema on the test server");
    return description(schema);
}

void PgTestServer::dropSchema(const QString &schemaDescription)
{
    const qsizetype at = schemaDescription.indexOf(QStringLiteral("search_path="));
    if (at < 0)
        return;
    // 12 is the length of "search_path=". From "options='-c search_path=t4711_1'" mid() leaves
    // "t4711_1'", and the part before the quote is the name.
    const QString schema = schemaDescription.mid(at + 12).section(QLatin1Char('\''), 0, 0);
    psql(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
}

QString PgTestServer::psql(const QString &sql) const
{
    QString output;
    // The result of run() is not passed on: a failing statement shows up as a warning in the log,
    // not in the return value.
    run(m_bin + QStringLiteral("/psql"),
        {description(), QStringLiteral("-qAt"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
         QStringLiteral("-c"), sql},
        &output);
    return output;
}
