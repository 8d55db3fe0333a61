/*
 * Returns the libcrypto function table that Bibliothek::tabelle supplies for VESTRA_SONAME_CRYPTO.
 */
#include "services/auth/krypto_api.h"

const KryptoApi &KryptoApi::get()
{
    return Bibliothek::tabelle<KryptoApi>(VESTRA_SONAME_CRYPTO);
}
