#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include "services/auth/hash_args.h"

// Password hashing: PBKDF2-HMAC-SHA512 with a 32-byte random salt. Stored text:
// "<salt Base64>:<iterations>:<key Base64>"; the legacy "<salt>:<key>" stands for 100000 iterations.
class AuthService
{
public:
    static constexpr int kIterations = 20000;
    static constexpr int kLegacyIterations = 100000;

    static QString generateSalt();
    // Derives on the calling thread.
    static QString hashPassword(const QString &password, const QString &salt);
    // Derives on a worker. A stored text with a bad iteration part or bad Base64 salt throws
    // std::runtime_error right away; a text of other than two or three parts answers false.
    static QFuture<bool> verifyPasswordAsync(const QString &password, const QString &stored);
    static QByteArray pbkdf2(int iterations, const QByteArray &password, const QByteArray &salt);
    // The worker body: the Base64 text of the derived key.
    static QString deriveKey(const HashArgs &args);
};
