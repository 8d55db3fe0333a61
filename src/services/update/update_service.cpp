/*
 * Turns a server address into an https URL for the version file, fetches it through a network
 * module loaded at run time, and reduces the answer to an offer with bounded texts. checkForUpdate
 * drives this path and hands the body to parseVersionFile. A failure at any step ends as an empty
 * optional in the future, so the caller learns that there is no offer but not why. Comparing
 * versions and building the dialog text need no network and work on strings alone.
 */
#include "services/update/update_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>
#include <limits>
#include <memory>

#include "core/bibliothek.h"
#include "services/update/update_abruf_modul.h"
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
    // A pair that straddles the limit loses its first half too: with n = 50 and a pair at indexes
    // 49 and 50, 49 characters remain. n must be at least 1, because back() needs a non-empty
    // string.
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
        // Tests before multiplying, since unsigned overflow would wrap silently. With value
        // 1844674407370955161 a digit 5 still fits and gives the 64-bit maximum; a digit 6 lowers
        // the bound to 1844674407370955160 and the part counts as 0.
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

UpdateService::AddressProblem UpdateService::addressProblem(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return AddressProblem::Empty;
    const QUrl url(trimmed, QUrl::StrictMode);
    // Runs before the https test, so a bare host name without a scheme is reported as Invalid and
    // not as NotHttps.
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

    // The request runs in the network module, loaded with Qt Network on the first check: the program
    // starts without them. A module that cannot be loaded is an answer like any failed request: none.
    static const VestraUpdateHolen holen = []() -> VestraUpdateHolen {
        // Catching inside the initializer makes a failed load final: the static then holds nullptr
        // until the program ends. An exception that escaped would leave it uninitialized, and the
        // next check would try to load again.
        try {
            void *handle = Bibliothek::programmteil(VESTRA_NETZ_MODUL);
            // The compiler cannot check this cast: the module's function must have exactly the
            // signature of VestraUpdateHolen.
            return reinterpret_cast<VestraUpdateHolen>(Bibliothek::funktion(handle, VESTRA_NETZ_MODUL,
                                                                            VESTRA_NETZ_FUNKTION));
        } catch (const std::exception &e) {
            qWarning("Update check unavailable: %s", e.what());
            return nullptr;
        }
    }();
    if (!holen)
        return QtFuture::makeReadyFuture(std::optional<UpdateInfo>());

    // The values are matched to the members of UpdateAbruf by position. The two time limits are
    // neighbouring ints, so swapping them would still compile.
    UpdateAbruf abruf{url, options.headTimeoutMs, options.bodyTimeoutMs, options.extraCaCertificates, kMaxBodyBytes,
                      kMaxRedirects};
    // The continuation runs where the module completes the request: on this thread's event loop.
    return holen(abruf).then([](const std::optional<QByteArray> &body) -> std::optional<UpdateInfo> {
        if (!body)
            return std::nullopt;
        return parseVersionFile(*body);
    });
}

int UpdateService::compareVersions(const QString &a, const QString &b)
{
    const QList<QStringView> left = QStringView(a).split(QLatin1Char('.'));
    const QList<QStringView> right = QStringView(b).split(QLatin1Char('.'));
    // Parts are compared as numbers from left to right and the first difference decides: "2.10.0"
    // is newer than "2.9.5" because 10 > 9. "2.0" equals "2.0.0".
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
    // The conversion happens on assignment to QString, so hasError() is meaningful only
    // afterwards; with auto the decoding would still be pending. Stateless makes a sequence cut
    // off at the end an error instead of keeping it for a next call.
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
        // A JSON null is present and not a string, so it rejects the file, unlike a missing key.
        if (!value.isString())
            return false;
        out = value.toString();
        return true;
    };
    // downloadUrl is checked for its type only; its value is not passed on.
    std::optional<QString> version, releaseNotes, downloadUrl;
    if (!stringOrMissing(QStringLiteral("version"), version) ||
        !stringOrMissing(QStringLiteral("releaseNotes"), releaseNotes) ||
        !stringOrMissing(QStringLiteral("downloadUrl"), downloadUrl))
        return std::nullopt;

    UpdateInfo info;
    // A missing version becomes empty, which compareVersions reads as 0.0.0, so such an offer is
    // never newer than the running program.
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
