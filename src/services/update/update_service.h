#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// What the update server offers. Both texts come from outside the program: they are shown as plain
// text only, and are cut to a length a message or dialog can hold.
struct UpdateInfo
{
    QString version;                      // possibly empty
    std::optional<QString> releaseNotes;  // none when the server gives none

    bool operator==(const UpdateInfo &) const = default;
};

// How one update request is bounded and whom it trusts. The program always uses the defaults (the
// system's certificates, 10 s each); a test hands in the authority of its own local server and
// shorter limits.
struct UpdateCheckOptions
{
    int headTimeoutMs = 10000;  // from sending the request to the response head
    int bodyTimeoutMs = 10000;  // from the head to the end of the body
    QList<QByteArray> extraCaCertificates;  // PEM
};

// Asks the update server whether a newer version exists. Nothing is downloaded or installed: the
// answer is only shown. No state; every operation is class-level.
class UpdateService
{
public:
    static constexpr int kMaxVersionLength = 50;
    static constexpr int kMaxReleaseNotesLength = 4000;
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    using Options = UpdateCheckOptions;

    enum class AddressProblem
    {
        None,
        Empty,
        Invalid,
        NotHttps
    };
    // Empty (after trimming), not absolute with a scheme and an authority, or not https.
    static AddressProblem addressProblem(const QString &address);

    // The version file below an address: "version.json" after a closing "/", else "/version.json".
    static QUrl versionFileUrl(const QString &address);

    // GET of the version file with the User-Agent "VestraDienst". Completes on the calling thread's
    // event loop with the offer, or with none on any failure: an address that is not https (no
    // request is sent then), no connection, an untrusted certificate, a redirect to anything but
    // https or more than five of them, a status other than 200, no head within the head limit, a body
    // over 1 MiB or not complete within the body limit, or a version file that cannot be read.
    static QFuture<std::optional<UpdateInfo>> checkForUpdate(const QString &address, const Options &options = {});

    // Negative, zero or positive as a is older than, equal to or newer than b. Only the first three
    // parts (split at ".") count; a part that is not all ASCII digits, or does not fit 64 bits,
    // counts as 0, as does a missing one.
    static int compareVersions(const QString &a, const QString &b);

    // Reads a version file: strict UTF-8, a JSON object whose "version", "releaseNotes" and
    // "downloadUrl" are each a string or missing. None for anything else.
    static std::optional<UpdateInfo> parseVersionFile(const QByteArray &bytes);

    // The running version as compared: the digits and points of "Version: 2.0.0-dev.1 Beta".
    static QString currentVersion();
    static bool isNewerThanCurrent(const UpdateInfo &info);

    // The text of the dialog that announces an offer.
    static QString dialogText(const UpdateInfo &info);
};
