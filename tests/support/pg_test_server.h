#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private PostgreSQL cluster for one test or benchmark process: created with initdb in a temporary
// folder, started on a free port of 127.0.0.1 with its socket in that folder, and stopped and removed
// when the process ends. A watchdog beside the process stops and removes it also when the process
// aborts, so nothing is left running. As root the server runs as the system user "postgres" (it
// refuses root). The Debian cluster "main" on 5432 is never touched.
class PgTestServer
{
public:
    // The one server of the process, started on first use. Fails the calling test (QFAIL-style
    // message through qFatal) when the server cannot be started.
    static PgTestServer &shared();

    ~PgTestServer();
    PgTestServer(const PgTestServer &) = delete;
    PgTestServer &operator=(const PgTestServer &) = delete;

    // A connection description for the cluster's database; with a schema, statements see only its
    // tables (search_path).
    QString description(const QString &schema = QString()) const;
    int port() const { return m_port; }

    // A new empty schema and the description that works in it; dropSchema removes it again.
    QString createSchema();
    void dropSchema(const QString &description);

    // Runs one SQL text through psql as the cluster's owner; returns its output (unaligned, no header).
    QString psql(const QString &sql) const;

private:
    PgTestServer();
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr) const;
    void stop();

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_password;
    int m_port = 0;
    bool m_running = false;
    int m_nextSchema = 0;
};
