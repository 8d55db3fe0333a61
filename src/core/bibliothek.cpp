/*
 * Loads shared libraries at run time with dlopen and looks up their functions with dlsym. system()
 * passes a bare soname, which the dynamic linker searches for, while programmteil() passes a full
 * path, which is opened as given. Both go through oeffnen(), and funktion() then resolves names in
 * the returned handle. Nothing here closes a handle, so resolved addresses stay usable.
 */
#include "core/bibliothek.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>
#include <string>

namespace {

void *oeffnen(const std::string &pfad, const char *name)
{
    // RTLD_LOCAL: the library's names stay its own and never stand in for the program's.
    void *handle = dlopen(pfad.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() can return null, and appending a null pointer to a string is undefined, hence
        // the fallback text.
        const char *grund = dlerror();
        throw std::runtime_error(std::string("Die Programmbibliothek ") + name +
                                 " konnte nicht geladen werden: " + (grund ? grund : "unbekannter Fehler"));
    }
    return handle;
}

}  // namespace

void *Bibliothek::system(const char *soname)
{
    return oeffnen(soname, soname);
}

void *Bibliothek::programmteil(const char *dateiname)
{
    // Always an absolute path: never a library of the same name from the working folder or a search path.
    const QString pfad = programmteilPfad(programmOrdner(), QString::fromUtf8(dateiname));
    return oeffnen(QFile::encodeName(pfad).toStdString(), dateiname);
}

QString Bibliothek::programmteilPfad(const QString &programmOrdner, const QString &dateiname)
{
    const QDir ordner(programmOrdner);
    const QString daneben = ordner.absoluteFilePath(dateiname);
    if (QFileInfo::exists(daneben))
        return daneben;
    // cleanPath() folds the "..", so a program in /usr/bin gives /usr/lib/vestradienst.
    const QString installiert =
        QDir::cleanPath(ordner.absoluteFilePath(QStringLiteral("../lib/vestradienst/") + dateiname));
    return QFileInfo::exists(installiert) ? installiert : daneben;
}

void *Bibliothek::funktion(void *handle, const char *bibliothek, const char *name)
{
    dlerror();
    void *adresse = dlsym(handle, name);
    if (!adresse)
        throw std::runtime_error(std::string("Der Programmbibliothek ") + bibliothek + " fehlt die Funktion " + name +
                                 ".");
    return adresse;
}

QString Bibliothek::programmOrdner()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // applicationDirPath() needs an application object; before one exists, the /proc link leads to
    // the running file.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}
