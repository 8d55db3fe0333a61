/*
 * Tests key derivation, the stored text salt:count:key and the password check built on them. The
 * derivation is compared with fixed vectors first, since later rows use it to make their own keys.
 * The password check has three outcomes that callers must tell apart: a result that arrives later
 * through the future, a false that is ready at once when the number of parts is wrong, and an
 * exception from the call itself when count or salt cannot be read.
 */
#include <QtTest>
#include <stdexcept>

#include "services/auth/auth_service.h"

namespace {

// Expected keys below were computed independently when these tests were written, with Python's
// hashlib.pbkdf2_hmac('sha512', password, salt, iterations) (64-byte key); the iteration-1 row for
// "password"/"salt" is also the published PBKDF2-HMAC-SHA512 test vector.
const QByteArray kVectorC1 = QByteArray::fromHex(
    "867f70cf1ade02cff3752599a3a53dc4af34c7a669815ae5d513554e1c8cf252"
    "c02d470a285a0501bad999bfe943c08f050235d7d68b1da55e63f73b60a57fce");
const QByteArray kVectorC2 = QByteArray::fromHex(
    "e1d9c16aa681708a45f5c7c4e215ceb66e011a2e9f0040713f18aefdb866d53c"
    "f76cab2868a39b9f7840edce4fef5a82be67335c77a6068e04112754f27ccf4e");
const QByteArray kVectorC4096 = QByteArray::fromHex(
    "d197b1b33db0143e018b12f3d1d1479e6cdebdcc97c5c0f87f6902e072f457b5"
    "143f30602641b3d55cd335988cb36b84376060ecd532e039b742a239434af2d5");

// Salt = the bytes 0..31; password "Orgel-Dienst 7ü" as UTF-8 (hashlib, as above).
const QString kPassword = QStringLiteral("Orgel-Dienst 7ü");
// The salt is kept as Base64 text, the form in which hashPassword() takes it and writes it out.
const QString kSalt = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
// Key of kPassword and kSalt after 20000 rounds, the count that hashPassword() writes.
const QString kKey20000 =
    QStringLiteral("ptGuMJ8hmNUGqoAqwm12UxieKQZHNoQg9Du2leUjRdGUwSb6cFMFUMOkW2JpoE7IKdMsxLHzOO2csFRCpC0LKA==");
// Same password and salt after 100000 rounds, the count assumed when a stored text has only salt
// and key.
const QString kKey100000 =
    QStringLiteral("wbZLwJlEeGRSY9mQNiEC6p1GWJkO3m1nwBFPBi7EUACyp3s1zirUjmAXl/mbuV3U/XzipBjSYI57yZ6c+lQXXg==");

// Derives a key with a single round for the rows with very low counts. The salt is decoded first,
// because its raw bytes and not its Base64 text go into the derivation.
QString oneRoundKey(const QString &password, const QString &salt)
{
    return QString::fromLatin1(
        AuthService::pbkdf2(1, password.toUtf8(), QByteArray::fromBase64(salt.toLatin1())).toBase64());
}

// The last character of a Base64 key replaced by another valid one: same length, different key.
QString tampered(const QString &key)
{
    QString copy = key;
    // For an 88-character key this is index 85. In kKey20000 an A there becomes a B, which alters
    // only bits that a 64-byte value leaves unused. The row built on it still expects false, so
    // keys have to be compared as text and not as decoded bytes.
    const int at = static_cast<int>(copy.size()) - 3;  // before the "==" padding
    copy[at] = copy[at] == u'A' ? u'B' : u'A';
    return copy;
}

}  // namespace

// Needs no init() or cleanup(): the functions under test are called on AuthService itself, and the
// tests share only constants.
class TestAuthService : public QObject
{
    Q_OBJECT

private slots:
    void pbkdf2_matchesKnownVectors_data();
    void pbkdf2_matchesKnownVectors();
    void generateSalt_is32RandomBytesInStandardBase64();
    void hashPassword_writesSaltCountAndKey();
    void verify_data();
    void verify();
    void verify_twoHashesOfOnePasswordDifferAndBothVerify();
    void verify_answersFalseWithoutDeriving_data();
    void verify_answersFalseWithoutDeriving();
    void verify_throwsOnFormatErrors_data();
    void verify_throwsOnFormatErrors();
};

void TestAuthService::pbkdf2_matchesKnownVectors_data()
{
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("1 round") << 1 << kVectorC1;
    QTest::newRow("2 rounds") << 2 << kVectorC2;
    QTest::newRow("4096 rounds") << 4096 << kVectorC4096;
    // A count below 1 behaves as a single round.
    QTest::newRow("0 as 1") << 0 << kVectorC1;
    // Zero and negative counts must give exactly the one-round key, neither an error nor an empty
    // result.
    QTest::newRow("-5 as 1") << -5 << kVectorC1;
}

void TestAuthService::pbkdf2_matchesKnownVectors()
{
    QFETCH(int, iterations);
    QFETCH(QByteArray, expected);
    const QByteArray key = AuthService::pbkdf2(iterations, "password", "salt");
    QCOMPARE(key.size(), 64);
    // Compared as hex so that a mismatch can be read in the test output.
    QCOMPARE(key.toHex(), expected.toHex());
}

void TestAuthService::generateSalt_is32RandomBytesInStandardBase64()
{
    const QString a = AuthService::generateSalt();
    const QString b = AuthService::generateSalt();
    // 32 bytes are ten groups of 3 and a rest of 2, which makes 44 characters ending in a single
    // equals sign.
    QCOMPARE(a.size(), 44);
    QVERIFY(a.endsWith(u'='));
    // Strict decoding is needed here: by default Qt skips characters outside the alphabet, and a
    // malformed salt would go unnoticed.
    const auto decoded = QByteArray::fromBase64Encoding(a.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY(decoded);
    QCOMPARE(decoded.decoded.size(), 32);
    QVERIFY(a != b);
}

void TestAuthService::hashPassword_writesSaltCountAndKey()
{
    const QString stored = AuthService::hashPassword(kPassword, kSalt);
    QCOMPARE(stored, kSalt + QStringLiteral(":20000:") + kKey20000);
    QCOMPARE(stored.split(u':').at(2).size(), 88);
}

void TestAuthService::verify_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");

    const QString current = kSalt + QStringLiteral(":20000:") + kKey20000;
    QTest::newRow("current form, right password") << kPassword << current << true;
    // Only the last letter differs, u instead of ü, so the umlaut must not be lost on the way into
    // the derivation.
    QTest::newRow("current form, wrong password") << QStringLiteral("Orgel-Dienst 7u") << current << false;
    QTest::newRow("password differs in case") << kPassword.toUpper() << current << false;
    QTest::newRow("empty password") << QString() << current << false;

    // Two parts: the legacy form stands for 100000 rounds.
    QTest::newRow("legacy form") << kPassword << kSalt + u':' + kKey100000 << true;
    // The key is right for 100000 rounds, but the text says 20000. The written count decides, with
    // no second try using the legacy count.
    QTest::newRow("legacy key with count 20000")
        << kPassword << kSalt + QStringLiteral(":20000:") + kKey100000 << false;
    QTest::newRow("legacy form, wrong password") << QStringLiteral("x") << kSalt + u':' + kKey100000 << false;

    // The stored count is used as written; below 1 it means one HMAC round.
    const QString single = oneRoundKey(kPassword, kSalt);
    QTest::newRow("count 1") << kPassword << kSalt + QStringLiteral(":1:") + single << true;
    // The counts 0 and -7 accept the same key as count 1, in line with pbkdf2() treating anything
    // below 1 as one round.
    QTest::newRow("count 0") << kPassword << kSalt + QStringLiteral(":0:") + single << true;
    QTest::newRow("count -7") << kPassword << kSalt + QStringLiteral(":-7:") + single << true;
    // Shows that the count is really used: with two rounds the one-round key no longer fits.
    QTest::newRow("count 2 against one-round key") << kPassword << kSalt + QStringLiteral(":2:") + single << false;

    // The comparison of the derived key: every character counts, a different length never matches.
    QTest::newRow("key differs in one character")
        << kPassword << kSalt + QStringLiteral(":20000:") + tampered(kKey20000) << false;
    // Without its two equals signs the key stands for the same bytes, but 86 characters do not
    // match 88.
    QTest::newRow("key without padding") << kPassword << kSalt + QStringLiteral(":20000:") + kKey20000.chopped(2)
                                         << false;
    QTest::newRow("key with extra character") << kPassword << current + u'A' << false;
    // The text still splits into three parts, the last one empty. That is a key that does not
    // match, not a format error.
    QTest::newRow("empty key") << kPassword << kSalt + QStringLiteral(":20000:") << false;
}

void TestAuthService::verify()
{
    QFETCH(QString, password);
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    QFuture<bool> answer = AuthService::verifyPasswordAsync(password, stored);
    // The check may still be running when the call returns, so the event loop is kept going until
    // the answer is there.
    QTRY_VERIFY(answer.isFinished());
    QCOMPARE(answer.result(), expected);
}

void TestAuthService::verify_twoHashesOfOnePasswordDifferAndBothVerify()
{
    const QString a = AuthService::hashPassword(kPassword, AuthService::generateSalt());
    const QString b = AuthService::hashPassword(kPassword, AuthService::generateSalt());
    QVERIFY(a != b);
    // The keys are compared on their own, because different salts alone would already make the
    // full texts differ.
    QVERIFY(a.split(u':').at(2) != b.split(u':').at(2));
    // Both checks are started before either is awaited, so they may overlap and must not disturb
    // each other.
    QFuture<bool> first = AuthService::verifyPasswordAsync(kPassword, a);
    QFuture<bool> second = AuthService::verifyPasswordAsync(kPassword, b);
    QTRY_VERIFY(first.isFinished() && second.isFinished());
    QVERIFY(first.result());
    QVERIFY(second.result());
}

void TestAuthService::verify_answersFalseWithoutDeriving_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString();
    QTest::newRow("one part") << kKey20000;
    // A valid hash with something appended is not cut back to its first three parts; the wrong
    // number of parts alone makes the answer false.
    QTest::newRow("four parts") << kSalt + QStringLiteral(":20000:") + kKey20000 + QStringLiteral(":x");
    // Not even parsed: a bad count or salt in a text of the wrong shape is no format error.
    QTest::newRow("four parts, bad count and salt") << QStringLiteral("@@:zwanzig:key:x");
    QTest::newRow("five parts") << QStringLiteral("a:b:c:d:e");
}

void TestAuthService::verify_answersFalseWithoutDeriving()
{
    QFETCH(QString, stored);
    QFuture<bool> answer = AuthService::verifyPasswordAsync(kPassword, stored);
    // Ready at once: no worker was started.
    QVERIFY(answer.isFinished());
    QCOMPARE(answer.result(), false);
}

void TestAuthService::verify_throwsOnFormatErrors_data()
{
    QTest::addColumn<QString>("stored");
    // Starts with the colon, so a row supplies only what stands before the key: salt and count, or
    // just the salt for the legacy form.
    const QString key = QStringLiteral(":") + kKey20000;
    QTest::newRow("count is a word") << kSalt + QStringLiteral(":zwanzig") + key;
    // Gives salt::key, which is three parts with an empty count and not the two-part legacy form.
    QTest::newRow("count is empty") << kSalt + QStringLiteral(":") + key;
    QTest::newRow("count with blank") << kSalt + QStringLiteral(":20000 ") + key;
    // 0x4E20 is 20000, so the number would be right; only plain decimal notation is accepted.
    QTest::newRow("count in hex") << kSalt + QStringLiteral(":0x4E20") + key;
    QTest::newRow("count with fraction") << kSalt + QStringLiteral(":20000.0") + key;
    // Lies above 2147483647, the largest value of a 32-bit int, and must be refused rather than
    // wrapped or cut down.
    QTest::newRow("count too large") << kSalt + QStringLiteral(":99999999999") + key;
    QTest::newRow("salt with bad characters") << QStringLiteral("ab$d:20000") + key;
    // Drops only the equals sign. All 32 bytes could still be read, yet the salt is refused
    // because padding is required.
    QTest::newRow("salt without padding") << kSalt.chopped(1) + QStringLiteral(":20000") + key;
    // Five characters leave one over after a full group of 4; its 6 bits are too few for a byte.
    QTest::newRow("salt of 4n+1 characters") << QStringLiteral("AAAAA:20000") + key;
    // The URL form of Base64 uses - and _ in place of + and /; only the standard alphabet is
    // accepted.
    QTest::newRow("salt in URL alphabet") << QStringLiteral("ab-_:20000") + key;
    QTest::newRow("legacy form, bad salt") << QStringLiteral("ab$d") + key;
}

// Here the call gives no future at all, so a caller must guard the call as well as result(). In
// AuthRepository::login() the same kind of damage is expected to arrive inside the future.
void TestAuthService::verify_throwsOnFormatErrors()
{
    QFETCH(QString, stored);
    // Thrown by the call itself, before any worker starts.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, AuthService::verifyPasswordAsync(kPassword, stored));
}

QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
