#pragma once

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "core/bibliothek.h"

#define VESTRA_KRYPTO_FUNKTIONEN(X) X(CRYPTO_memcmp) X(EVP_sha512) X(PKCS5_PBKDF2_HMAC) X(RAND_bytes)

// The functions of OpenSSL's libcrypto the password hash uses, loaded with the library on first use
// (the first sign-in or registration), not at start.
struct KryptoApi
{
    VESTRA_KRYPTO_FUNKTIONEN(VESTRA_API_FELD)
    void laden(void *handle, const char *soname) { VESTRA_KRYPTO_FUNKTIONEN(VESTRA_API_LADEN) }

    // Throws std::runtime_error when libcrypto cannot be loaded.
    static const KryptoApi &get();
};
