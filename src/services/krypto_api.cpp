#include "services/krypto_api.h"

const KryptoApi &KryptoApi::get()
{
    // Loaded once, also when two workers ask at the same time; a failed load is tried again next time.
    static const KryptoApi geladen = [] {
        const char *soname = VESTRA_SONAME_CRYPTO;
        void *handle = Bibliothek::system(soname);
        KryptoApi api;
        VESTRA_KRYPTO_FUNKTIONEN(VESTRA_API_LADEN)
        return api;
    }();
    return geladen;
}
