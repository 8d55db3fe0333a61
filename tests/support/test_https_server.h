#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include "services/update/update_service.h"

class QSslServer;
class QSslSocket;

// Certificates made when the test runs: an authority of its own and a certificate for 127.0.0.1 and
// localhost signed by it. A client trusts the server only when it is handed the authority.
struct TestCertificates
{
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;

    static TestCertificates make();
};

// A local HTTPS server on 127.0.0.1 that answers each path as the test told it and notes every
// request it received. Unknown paths answer 404.
class TestHttpsServer : public QObject
{
public:
    enum class Behaviour
    {
        Normal,       // status, headers and the whole body
        NoAnswer,     // reads the request and never answers
        EndlessBody,  // status 200, then body bytes until the client goes away
        Trickle,      // status 200 with a length, then one byte now and then, never complete
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray location;  // for redirects
        Behaviour behaviour = Behaviour::Normal;
    };

    struct SeenRequest
    {
        QByteArray method;
        QByteArray path;
        QByteArray userAgent;
    };

    explicit TestHttpsServer(const TestCertificates &certificates, QObject *parent = nullptr);
    ~TestHttpsServer() override;

    // "https://127.0.0.1:<port>"
    QString origin() const;
    quint16 port() const;
    void answer(const QByteArray &path, const Answer &answer) { m_answers.insert(path, answer); }

    // Update checks that trust this server's authority, with short limits for the stalled cases.
    static UpdateService::Options trusting(const TestCertificates &certificates, int limitMs = 3000)
    {
        UpdateService::Options options;
        options.headTimeoutMs = limitMs;
        options.bodyTimeoutMs = limitMs;
        options.extraCaCertificates = {certificates.authority.toPem()};
        return options;
    }

    QList<SeenRequest> requests() const { return m_requests; }
    int connections() const { return m_connections; }

private:
    void accept();
    void serve(QSslSocket *socket);
    void respond(QSslSocket *socket, const QByteArray &path);

    QSslServer *m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QSslSocket *, QByteArray> m_buffers;
    QList<SeenRequest> m_requests;
    int m_connections = 0;
};
