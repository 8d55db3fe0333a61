#include "services/update_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>
#include <limits>
#include <memory>

#include "vars_und_consts.h"

namespace {

const QString kHttps = QStringLiteral("https");

bool isHttps(const QUrl &url)
{
    return url.scheme().compare(kHttps, Qt::CaseInsensitive) == 0;
}

// The first n characters, without cutting a character outside the basic plane in half.
QString cut(const QString &text, qsizetype n)
{
    if (text.size() <= n)
        return text;
    QString head = text.left(n);
    if (head.back().isHighSurrogate())
        head.chop(1);
    return head;
}

// A whole decimal number of ASCII digits that fits 64 bits; anything else counts as 0.
quint64 versionPart(QStringView part)
{
    if (part.isEmpty())
        return 0;
    quint64 value = 0;
    for (const QChar ch : part) {
        const char16_t c = ch.unicode();
        if (c < u'0' || c > u'9')
            return 0;
        const quint64 digit = c - u'0';
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

// One request in flight: the client, its reply, the running time limit and the body read so far.
struct Request
{
    QPromise<std::optional<UpdateInfo>> promise;
    QNetworkAccessManager *manager = nullptr;
    QNetworkReply *reply = nullptr;
    QTimer *timer = nullptr;
    QByteArray body;
    bool headSeen = false;
    bool done = false;
};

void finish(const std::shared_ptr<Request> &request, std::optional<UpdateInfo> result)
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

UpdateService::AddressProblem UpdateService::addressProblem(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return AddressProblem::Empty;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme().isEmpty() || url.host().isEmpty())
        return AddressProblem::Invalid;
    if (!isHttps(url))
        return AddressProblem::NotHttps;
    return AddressProblem::None;
}

QUrl UpdateService::versionFileUrl(const QString &address)
{
    const QString text = address.endsWith(QLatin1Char('/')) ? address + QStringLiteral("version.json")
                                                            : address + QStringLiteral("/version.json");
    return QUrl(text, QUrl::StrictMode);
}

QFuture<std::optional<UpdateInfo>> UpdateService::checkForUpdate(const QString &address, const Options &options)
{
    // An imported or old settings row may hold any address: only https is ever asked.
    const QUrl url = versionFileUrl(address);
    if (!url.isValid() || url.isRelative() || !isHttps(url) || url.host().isEmpty())
        return QtFuture::makeReadyFuture(std::optional<UpdateInfo>());

    auto request = std::make_shared<Request>();
    request->promise.start();
    QFuture<std::optional<UpdateInfo>> future = request->promise.future();

    request->manager = new QNetworkAccessManager;
    request->timer = new QTimer(request->manager);
    request->timer->setSingleShot(true);

    QNetworkRequest get(url);
    get.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("VestraDienst"));
    // Starting at https, only redirects to https are followed, at most five.
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    get.setMaximumRedirectsAllowed(kMaxRedirects);
    // The certificate is checked against the system's authorities (and a test's own); errors are
    // never ignored, so an untrusted server ends the request.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!options.extraCaCertificates.isEmpty())
        tls.addCaCertificates(options.extraCaCertificates);
    get.setSslConfiguration(tls);

    request->reply = request->manager->get(get);
    QNetworkReply *reply = request->reply;

    QObject::connect(request->timer, &QTimer::timeout, request->manager, [request] { finish(request, std::nullopt); });
    request->timer->start(options.headTimeoutMs);

    // The policy refuses a redirect to anything less safe; this holds the rule should it ever change.
    QObject::connect(reply, &QNetworkReply::redirected, request->manager, [request](const QUrl &target) {
        if (!isHttps(target))
            finish(request, std::nullopt);
    });

    const int bodyTimeoutMs = options.bodyTimeoutMs;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, request->manager, [request, bodyTimeoutMs] {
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
        if (length.isValid() && length.toLongLong() > kMaxBodyBytes) {
            finish(request, std::nullopt);
            return;
        }
        request->headSeen = true;
        request->timer->start(bodyTimeoutMs);
    });

    QObject::connect(reply, &QIODevice::readyRead, request->manager, [request] {
        if (request->done)
            return;
        request->body += request->reply->read(kMaxBodyBytes + 1 - request->body.size());
        if (request->body.size() > kMaxBodyBytes)
            finish(request, std::nullopt);
    });

    QObject::connect(reply, &QNetworkReply::finished, request->manager, [request] {
        if (request->done)
            return;
        QNetworkReply *r = request->reply;
        if (r->error() != QNetworkReply::NoError ||
            r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            finish(request, std::nullopt);
            return;
        }
        request->body += r->read(kMaxBodyBytes + 1 - request->body.size());
        if (request->body.size() > kMaxBodyBytes) {
            finish(request, std::nullopt);
            return;
        }
        finish(request, parseVersionFile(request->body));
    });

    return future;
}

int UpdateService::compareVersions(const QString &a, const QString &b)
{
    const QList<QStringView> left = QStringView(a).split(QLatin1Char('.'));
    const QList<QStringView> right = QStringView(b).split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        const quint64 x = i < left.size() ? versionPart(left.at(i)) : 0;
        const quint64 y = i < right.size() ? versionPart(right.at(i)) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<UpdateInfo> UpdateService::parseVersionFile(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    // Each member is a string or missing; any other type makes the whole answer unusable.
    const auto stringOrMissing = [&object](const QString &key, std::optional<QString> &out) {
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            return true;
        if (!value.isString())
            return false;
        out = value.toString();
        return true;
    };
    std::optional<QString> version, releaseNotes, downloadUrl;
    if (!stringOrMissing(QStringLiteral("version"), version) ||
        !stringOrMissing(QStringLiteral("releaseNotes"), releaseNotes) ||
        !stringOrMissing(QStringLiteral("downloadUrl"), downloadUrl))
        return std::nullopt;

    UpdateInfo info;
    info.version = cut(version.value_or(QString()), kMaxVersionLength);
    if (releaseNotes)
        info.releaseNotes = cut(*releaseNotes, kMaxReleaseNotesLength);
    return info;
}

QString UpdateService::currentVersion()
{
    QString digits;
    for (const QChar ch : VarsUndConsts::versionBeta()) {
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.'))
            digits.append(ch);
    }
    return digits;
}

bool UpdateService::isNewerThanCurrent(const UpdateInfo &info)
{
    return compareVersions(info.version, currentVersion()) > 0;
}

QString UpdateService::dialogText(const UpdateInfo &info)
{
    return QStringLiteral("Version ") + info.version + QStringLiteral(" ist verfügbar.\nAktuelle Version: ") +
           VarsUndConsts::versionBetaMitDatum() + QStringLiteral("\n\n") + info.releaseNotes.value_or(QString());
}
