#include "services/auth/auth_service.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <stdexcept>

#include "services/auth/krypto_api.h"

namespace {

constexpr int kSaltBytes = 32;
constexpr int kKeyBytes = 64;  // one block of SHA-512

// Strict standard Base64: Qt alone would also take a text without its "=" padding.
QByteArray decodeSalt(const QString &salt)
{
    const QByteArray text = salt.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || text.size() % 4 != 0)
        throw std::runtime_error("Ungültiger Salt im Passwort-Hash: kein gültiges Base64");
    return decoded.decoded;
}

// A decimal integer, optionally signed, nothing else (no blanks, no hex); it must fit an int.
int parseIterations(const QString &text)
{
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    bool ok = false;
    const int value = decimal.match(text).hasMatch() ? text.toInt(&ok, 10) : 0;
    if (!ok)
        throw std::runtime_error("Ungültige Iterationszahl im gespeicherten Passwort-Hash: \"" + text.toStdString() +
                                 "\"");
    return value;
}

// Equal texts in a time that does not depend on where they differ.
bool constantTimeEquals(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    return KryptoApi::get().CRYPTO_memcmp(x.constData(), y.constData(), static_cast<size_t>(x.size())) == 0;
}

}  // namespace

QString AuthService::generateSalt()
{
    QByteArray bytes(kSaltBytes, Qt::Uninitialized);
    if (KryptoApi::get().RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), kSaltBytes) != 1)
        throw std::runtime_error("Kein sicherer Zufall für den Salt verfügbar");
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray AuthService::pbkdf2(int iterations, const QByteArray &password, const QByteArray &salt)
{
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    // PKCS5_PBKDF2_HMAC runs without the lower bounds of the FIPS mode, so short salts and one round work.
    const int ok = KryptoApi::get().PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char *>(salt.constData()),
                                     static_cast<int>(salt.size()), std::max(1, iterations), KryptoApi::get().EVP_sha512(), kKeyBytes,
                                     reinterpret_cast<unsigned char *>(key.data()));
    if (ok != 1)
        throw std::runtime_error("Schlüsselableitung (PBKDF2) fehlgeschlagen");
    return key;
}

QString AuthService::deriveKey(const HashArgs &args)
{
    return QString::fromLatin1(pbkdf2(args.iterations, args.password.toUtf8(), decodeSalt(args.salt)).toBase64());
}

QString AuthService::hashPassword(const QString &password, const QString &salt)
{
    const QString key = deriveKey(HashArgs{password, salt, kIterations});
    return salt + u':' + QString::number(kIterations) + u':' + key;
}

QFuture<bool> AuthService::verifyPasswordAsync(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(u':');
    HashArgs args;
    QString expected;
    if (parts.size() == 3) {
        args = HashArgs{password, parts[0], parseIterations(parts[1])};
        expected = parts[2];
    } else if (parts.size() == 2) {
        args = HashArgs{password, parts[0], kLegacyIterations};
        expected = parts[1];
    } else {
        return QtFuture::makeReadyFuture(false);
    }
    // Format errors surface here, on the caller's thread, before any worker starts.
    decodeSalt(args.salt);

    return QtConcurrent::run([args, expected] { return constantTimeEquals(deriveKey(args), expected); });
}
