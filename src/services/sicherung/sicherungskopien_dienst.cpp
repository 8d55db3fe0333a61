/*
 * Makes, lists, thins out and restores the safety copies beside a store. The folder itself is the
 * only record: each call reads it afresh, takes time and kind from the file names and hands them
 * to the rotation, which answers with positions. Failures leave anlegen, taeglich and
 * wiederherstellen as exceptions, while versuchen and taeglichImHintergrund turn them into a
 * report and false.
 */
#include "services/sicherung/sicherungskopien_dienst.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <stdexcept>

#include "core/current_failure.h"
#include "database/sicherungskopie_ablage.h"
#include "services/sicherung/sicherungskopie_rotation.h"
#include "services/sicherung/sicherungskopien_meldung.h"

namespace {

// Two parallel lists: the same index means the same file in both. aufraeumen relies on this when
// it applies the rotation's positions to the paths, so entries must be added to both together.
struct Gefunden
{
    QList<QString> pfade;
    QList<SicherungskopieRotation::Kopie> kopien;
};

// Only files with a name the program gives; everything else in the folder stays untouched.
Gefunden eigeneKopien(const QString &storePath)
{
    Gefunden result;
    const QDir ordner = SicherungskopieName::ordnerNeben(storePath);
    const QStringList namen = ordner.entryList(QDir::Files);
    for (const QString &name : namen) {
        if (const std::optional<SicherungskopieName::Teile> teile = SicherungskopieName::zerlegen(name)) {
            result.pfade.append(ordner.filePath(name));
            result.kopien.append({teile->zeit, teile->anlass});
        }
    }
    return result;
}

}  // namespace

QString SicherungskopienDienst::anlegen(const QString &storePath, SicherungsAnlass anlass, const QDateTime &jetzt,
                                        const SicherungskopieKopierer::Fortschritt &fortschritt)
{
    // If this throws, the clean-up below is skipped and the older copies all stay.
    const QString pfad = SicherungskopieAblage::ausDatei(storePath, anlass, jetzt, fortschritt);
    // Only now, with the new copy checked and under its name, may older ones go.
    aufraeumen(storePath, jetzt);
    return pfad;
}

bool SicherungskopienDienst::versuchen(const QString &storePath, SicherungsAnlass anlass)
{
    try {
        anlegen(storePath, anlass, QDateTime::currentDateTime());
        return true;
    } catch (...) {
        SicherungskopienMeldung::instanz().fehlgeschlagen(currentFailureText());
        return false;
    }
}

bool SicherungskopienDienst::taeglich(const QString &storePath, const QDateTime &jetzt)
{
    const Gefunden vorhanden = eigeneKopien(storePath);
    for (const SicherungskopieRotation::Kopie &kopie : vorhanden.kopien) {
        // Only a daily copy of the same calendar date counts. One made today before an import does
        // not replace it, and one from 23:50 yesterday no longer counts at 00:10.
        if (kopie.anlass == SicherungsAnlass::Taeglich && kopie.zeit.date() == jetzt.date())
            return true;
    }
    anlegen(storePath, SicherungsAnlass::Taeglich, jetzt);
    return true;
}

QFuture<bool> SicherungskopienDienst::taeglichImHintergrund(const QString &storePath)
{
    // storePath is captured by value because the task can outlive the caller's string. The
    // catch-all makes the future yield false instead of an exception.
    return QtConcurrent::run([storePath] {
        try {
            return taeglich(storePath, QDateTime::currentDateTime());
        } catch (...) {
            SicherungskopienMeldung::instanz().fehlgeschlagen(currentFailureText());
            return false;
        }
    });
}

QStringList SicherungskopienDienst::aufraeumen(const QString &storePath, const QDateTime &jetzt)
{
    // Held from the listing to the last deletion, so that two clean-ups cannot work on the same
    // folder listing at once.
    const QMutexLocker lock(&SicherungskopieAblage::sperre());
    const Gefunden vorhanden = eigeneKopien(storePath);
    const QSet<int> bleiben = SicherungskopieRotation::behalten(vorhanden.kopien, jetzt);
    QStringList geloescht;
    for (int i = 0; i < vorhanden.pfade.size(); ++i) {
        // A file that cannot be removed is left out of the result without an error; as the folder
        // is listed anew each time, the next clean-up tries it again.
        if (!bleiben.contains(i) && QFile::remove(vorhanden.pfade[i]))
            geloescht.append(vorhanden.pfade[i]);
    }
    return geloescht;
}

QList<SicherungskopienDienst::Eintrag> SicherungskopienDienst::auflisten(const QString &storePath)
{
    const Gefunden vorhanden = eigeneKopien(storePath);
    QList<Eintrag> result;
    for (int i = 0; i < vorhanden.pfade.size(); ++i) {
        result.append({vorhanden.pfade[i], vorhanden.kopien[i].zeit, vorhanden.kopien[i].anlass,
                       SicherungskopiePruefung::lesen(vorhanden.pfade[i])});
    }
    std::stable_sort(result.begin(), result.end(), [](const Eintrag &a, const Eintrag &b) { return a.zeit > b.zeit; });
    return result;
}

void SicherungskopienDienst::wiederherstellen(const QString &storePath, const QString &kopie)
{
    // Checked once more: the copy may have been damaged since the list was read.
    const SicherungskopiePruefung::Befund befund = SicherungskopiePruefung::lesen(kopie, false);
    // Thrown before anything is written, so a damaged copy leaves the store as it was.
    if (!befund.intakt)
        throw std::runtime_error((kKopieBeschaedigt + befund.fehler).toStdString());
    // One time for both the new copy and the clean-up at the end, however long the steps between
    // them take.
    const QDateTime jetzt = QDateTime::currentDateTime();
    try {
        // Without the rotation yet: it must not take the chosen copy away before it is read.
        SicherungskopieAblage::ausDatei(storePath, SicherungsAnlass::VorWiederherstellung, jetzt);
    } catch (const std::exception &e) {
        throw std::runtime_error((SicherungskopienMeldung::kNichtAngelegt + QString::fromUtf8(e.what())).toStdString());
    }
    // Reached only when the present state has been saved; a failure here also skips the clean-up,
    // so the chosen copy remains for another try.
    try {
        SicherungskopieKopierer::einspielen(kopie, storePath);
    } catch (const std::exception &e) {
        throw std::runtime_error(
            (QStringLiteral("Wiederherstellung fehlgeschlagen: ") + SicherungskopieKopierer::grund(e)).toStdString());
    }
    // The chosen copy has been read by now, so the rotation may delete it as well if no rule keeps
    // it.
    aufraeumen(storePath, jetzt);
}
