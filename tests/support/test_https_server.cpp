/*
 * Answers HTTPS requests on the local machine with prepared responses and records what clients
 * asked for. TestCertificates::make() creates an authority and a server certificate signed by it;
 * a client that trusts the authority can verify the server. Each accepted socket feeds serve(),
 * which collects bytes until a request header is complete, stores it in m_requests and passes the
 * path to respond(). The entry in m_answers for that path decides between a normal reply, silence,
 * an endless body and a very slow one. Everything runs on signals, so the thread's event loop must
 * be running.
 */
#include "support/test_https_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <memory>
#include <stdexcept>

namespace {

// The three deleters let unique_ptr release OpenSSL objects also when check() throws halfway
// through.
struct PkeyFree
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct X509Free
{
    void operator()(X509 *x) const { X509_free(x); }
};
struct BioFree
{
    void operator()(BIO *b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Cert = std::unique_ptr<X509, X509Free>;

void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

Pkey makeKey()
{
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(key != nullptr, "EC key");
    return key;
}

void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    // The context tells OpenSSL where to take computed values from: "hash" uses the subject's
    // public key, "keyid:always" the issuer's key identifier. The certificate therefore needs its
    // key, and the issuer its own identifier, before this is called.
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so the extension is still freed here; -1 appends it.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// issuer and issuerKey null: self-signed.
Cert makeCertificate(EVP_PKEY *key, const char *commonName, long serial, X509 *issuer, EVP_PKEY *issuerKey, bool ca)
{
    Cert cert(X509_new());
    check(cert != nullptr, "certificate");
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from one hour ago until one day ahead, 25 hours in all, so a slightly differing clock
    // does not reject it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
    // Without an issuer the certificate names itself as issuer and, further down, is signed with
    // its own key.
    X509 *signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (ca) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers all fields and extensions set above.
    // X509_sign returns the signature's size, or 0 on failure.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signature");
    return cert;
}

QByteArray pem(X509 *cert)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to the BIO, so they are copied before it is freed on return.
    return QByteArray(data, size);
}

QByteArray pem(EVP_PKEY *key)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // No cipher is passed, so the key is written unencrypted and QSslKey can read it without a
    // passphrase.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

QByteArray reason(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

TestCertificates TestCertificates::make()
{
    const Pkey caKey = makeKey();
    const Cert ca = makeCertificate(caKey.get(), "Vestra Test Authority", 1, nullptr, nullptr, true);
    const Pkey serverKey = makeKey();
    const Cert server = makeCertificate(serverKey.get(), "127.0.0.1", 2, ca.get(), caKey.get(), false);

    TestCertificates result;
    result.authority = QSslCertificate(pem(ca.get()), QSsl::Pem);
    result.server = QSslCertificate(pem(server.get()), QSsl::Pem);
    // QSsl::Ec has to match the key type made in makeKey(); with another algorithm the key would
    // be null.
    result.serverKey = QSslKey(pem(serverKey.get()), QSsl::Ec, QSsl::Pem);
    return result;
}

TestHttpsServer::TestHttpsServer(const TestCertificates &certificates, QObject *parent)
    : QObject(parent), m_server(new QSslServer(this))
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificates.server);
    tls.setPrivateKey(certificates.serverKey);
    // Clients are not asked for a certificate of their own.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->setSslConfiguration(tls);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &TestHttpsServer::accept);
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("the local HTTPS server cannot listen");
}

TestHttpsServer::~TestHttpsServer() = default;

QString TestHttpsServer::origin() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port());
}

quint16 TestHttpsServer::port() const
{
    return m_server->serverPort();
}

void TestHttpsServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (!socket)
            continue;
        ++m_connections;
        socket->setParent(this);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            // The map is keyed by the pointer. Removing the entry keeps a later socket at the same
            // address from inheriting old bytes.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Data may have arrived before readyRead was connected, and no signal would be repeated
        // for it.
        if (socket->bytesAvailable() > 0)
            serve(socket);
    }
}

void TestHttpsServer::serve(QSslSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // A request can arrive in pieces. Without the empty line that ends the header, the bytes stay
    // in the buffer for the next call.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.remove(0, end + 4);
    SeenRequest seen;
    // "GET /a HTTP/1.1" gives the method GET and the path /a; value() yields empty texts for a
    // malformed line instead of failing.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    seen.method = first.value(0);
    seen.path = first.value(1);
    for (const QByteArray &line : lines) {
        // 11 is the length of "user-agent:". Only the comparison is in lower case, the stored
        // value keeps its spelling.
        if (line.toLower().startsWith("user-agent:"))
            seen.userAgent = line.mid(11).trimmed();
    }
    // Recorded before the answer, so requests that get no reply are counted too.
    m_requests.append(seen);
    respond(socket, seen.path);
}

void TestHttpsServer::respond(QSslSocket *socket, const QByteArray &path)
{
    const Answer answer = m_answers.value(path, Answer{404, "nicht hier", {}, Behaviour::Normal});
    // The socket stays open without a byte sent, so the client waits until its own timeout.
    if (answer.behaviour == Behaviour::NoAnswer)
        return;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    switch (answer.behaviour) {
        case Behaviour::Normal:
            // The connection stays open for the client's next request, as web servers keep it.
            head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
            socket->write(head + answer.body);
            return;
        case Behaviour::EndlessBody:
        case Behaviour::Trickle: {
            const bool endless = answer.behaviour == Behaviour::EndlessBody;
            // Without a length the endless body ends only with the connection. The slow one
            // promises 100000 bytes but sends one every 50 ms, which would take about 83 minutes.
            head += endless ? QByteArray("Connection: close\r\n\r\n")
                            : QByteArray("Content-Length: 100000\r\nConnection: close\r\n\r\n");
            socket->write(head);
            // As a child of the socket the timer is deleted with it, which ends the sending.
            auto *timer = new QTimer(socket);
            const QByteArray chunk = endless ? QByteArray(64 * 1024, 'x') : QByteArray(1, ' ');
            connect(timer, &QTimer::timeout, socket, [socket, chunk] {
                // No further chunk is queued while 1 MiB or more is unsent, so a client that stops
                // reading does not make the memory grow without limit.
                if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024)
                    socket->write(chunk);
            });
            timer->start(endless ? 5 : 50);
            return;
        }
        case Behaviour::NoAnswer:
            return;
    }
}
