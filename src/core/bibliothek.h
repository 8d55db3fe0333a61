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
    // One of the program's own modules, from one of two places relative to the running program
    // file only (see programmteilPfad).
    static void *programmteil(const char *dateiname);
    // The file of a module for a program in this folder: beside the program (the build folder), else
    // in "../lib/vestradienst" (the installed program in /usr/bin, its modules in /usr/lib/vestradienst).
    // When neither place has it, the place beside the program, so that the failed load names it.
    static QString programmteilPfad(const QString &programmOrdner, const QString &dateiname);
    // The address of a function of a loaded library; throws when the library lacks it.
    static void *funktion(void *handle, const char *bibliothek, const char *name);
    // The folder of the running program file.
    static QString programmOrdner();

    // A table of functions (see below) filled from the system library with this soname: loaded once,
    // also when two workers ask at the same time; a failed load throws and is tried again next time.
    template <class Api>
    static const Api &tabelle(const char *soname)
    {
        static const Api geladen = [soname] {
            Api api;
            api.laden(system(soname), soname);
            return api;
        }();
        return geladen;
    }
};

// A table of a library's functions, each member typed after the library's own declaration:
//   #define ZIP_FUNKTIONEN(X) X(zip_close) X(zip_discard)
//   struct ZipApi {
//       ZIP_FUNKTIONEN(VESTRA_API_FELD)
//       void laden(void *handle, const char *soname) { ZIP_FUNKTIONEN(VESTRA_API_LADEN) }
//   };
// and filled with Bibliothek::tabelle<ZipApi>(soname).
#define VESTRA_API_FELD(name) decltype(&::name) name = nullptr;
#define VESTRA_API_LADEN(name) \
    this->name = reinterpret_cast<decltype(&::name)>(Bibliothek::funktion(handle, soname, #name));
