// The module "libvestra_netz.so": the one place that links Qt Network.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <memory>
#include <type_traits>

#include "services/update/update_abruf_modul.h"

namespace {

bool isHttps(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// One request in flight: the client, its reply, the running time limit and the body read so far.
struct Request
{
    QPromise<std::optional<QByteArray>> promise;
    QNetworkAccessManager *manager = nullptr;
    QNetworkReply *reply = nullptr;
    QTimer *timer = nullptr;
    QByteArray body;
    bool headSeen = false;
    bool done = false;
};

void finish(const std::shared_ptr<Request> &request, std::optional<QByteArray> result)
{
    if (request->done)
        return;
    request->done = true;
    request->timer->stop();
    // Close the client: aborting ends a stalled or endless transfer; its finished signal finds the
    // request done and changes nothing.
    if (request->reply->isRunning())
        request->reply->abort();
    request->manager->deleteLater();
    request->promise.addResult(std::move(result));
    request->promise.finish();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) QFuture<std::optional<QByteArray>>
vestra_update_holen(const UpdateAbruf &abruf);
// Checks the exported function against the type the program calls it through.
static_assert(std::is_same_v<decltype(&vestra_update_holen), VestraUpdateHolen>);

QFuture<std::optional<QByteArray>> vestra_update_holen(const UpdateAbruf &abruf)
{
    auto request = std::make_shared<Request>();
    request->promise.start();
    QFuture<std::optional<QByteArray>> future = request->promise.future();

    request->manager = new QNetworkAccessManager;
    request->timer = new QTimer(request->manager);
    request->timer->setSingleShot(true);

    QNetworkRequest get(abruf.url);
    get.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("VestraDienst"));
    // Starting at https, only redirects to https are followed, at most five.
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    get.setMaximumRedirectsAllowed(abruf.maxRedirects);
    // The certificate is checked against the system's authorities (and a test's own); errors are
    // never ignored, so an untrusted server ends the request.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    for (const QByteArray &pem : abruf.extraCaCertificates)
        tls.addCaCertificates(QSslCertificate::fromData(pem, QSsl::Pem));
    get.setSslConfiguration(tls);

    request->reply = request->manager->get(get);
    QNetworkReply *reply = request->reply;

    QObject::connect(request->timer, &QTimer::timeout, request->manager, [request] { finish(request, std::nullopt); });
    request->timer->start(abruf.headTimeoutMs);

    // The policy refuses a redirect to anything less safe; this holds the rule should it ever change.
    QObject::connect(reply, &QNetworkReply::redirected, request->manager, [request](const QUrl &target) {
        if (!isHttps(target))
            finish(request, std::nullopt);
    });

    const int bodyTimeoutMs = abruf.bodyTimeoutMs;
    const qint64 maxBody = abruf.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, request->manager, [request, bodyTimeoutMs, maxBody] {
        if (request->done || request->headSeen)
            return;
        const QVariant status = request->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        const int code = status.toInt();
        if (code < 200 || (code >= 300 && code < 400))
            return;  // not the final head yet; a redirect's target is judged in redirected
        if (code != 200) {
            // Any other answer is none. Ended on the next turn: the reply is still busy reporting it.
            QMetaObject::invokeMethod(
                request->manager, [request] { finish(request, std::nullopt); }, Qt::QueuedConnection);
            return;
        }
        const QVariant length = request->reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBody) {
            finish(request, std::nullopt);
            return;
        }
        request->headSeen = true;
        request->timer->start(bodyTimeoutMs);
    });

    QObject::connect(reply, &QIODevice::readyRead, request->manager, [request, maxBody] {
        if (request->done)
            return;
        request->body += request->reply->read(maxBody + 1 - request->body.size());
        if (request->body.size() > maxBody)
            finish(request, std::nullopt);
    });

    QObject::connect(reply, &QNetworkReply::finished, request->manager, [request, maxBody] {
        if (request->done)
            return;
        QNetworkReply *r = request->reply;
        if (r->error() != QNetworkReply::NoError ||
            r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            finish(request, std::nullopt);
            return;
        }
        request->body += r->read(maxBody + 1 - request->body.size());
        if (request->body.size() > maxBody) {
            finish(request, std::nullopt);
            return;
        }
        finish(request, request->body);
    });

    return future;
}

