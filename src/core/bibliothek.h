#pragma once

#include <QString>

// Shared libraries that only some work needs (the workbook and PDF writers, the password hash) are
// loaded on first use instead of at start, so that the window comes up without them. Every failure
// throws std::runtime_error with a German message; the work that needed the library reports it.
class Bibliothek
{
public:
    // A library of the system by its soname ("libzip.so.4"), found as the dynamic linker finds the
    // libraries the program is linked with. Loaded once; later calls return the same handle.
    static void *system(const char *soname);
    // One of the program's own modules, from the folder of the running program file only.
    static void *programmteil(const char *dateiname);
    // The address of a function of a loaded library; throws when the library lacks it.
    static void *funktion(void *handle, const char *bibliothek, const char *name);
    // The folder of the running program file.
    static QString programmOrdner();
};

// A table of a library's functions, each member typed after the library's own declaration:
//   #define ZIP_FUNKTIONEN(X) X(zip_close) X(zip_discard)
//   struct ZipApi { ZIP_FUNKTIONEN(VESTRA_API_FELD) };
// and filled in one go with VESTRA_API_LADEN (needs "api", "handle" and "soname" in scope).
#define VESTRA_API_FELD(name) decltype(&::name) name = nullptr;
#define VESTRA_API_LADEN(name) \
    api.name = reinterpret_cast<decltype(&::name)>(Bibliothek::funktion(handle, soname, #name));
