/*
 * Stores musicians, employers, pay entries and services through the data-access objects and
 * collects the input of the form from them. The first three helpers return the ids that dienst()
 * needs, so they run before it; daten() then reads everything back for one musician id. An id
 * below 1 counts as a failed insert and ends the test program through qFatal. poppler() is
 * independent of the store and runs an external tool.
 */
#pragma once

#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include "database/daos/benutzer_dao.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/entgelt_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "models/benutzer.h"
#include "models/dienst.h"
#include "models/entgelt.h"
#include "models/gemeinde.h"
#include "services/pdf/pdf_service.h"

// A musician's services on a real store, and what the office form screen reads from it.
namespace QuellfurtFixture {

inline qint64 benutzer(BenutzerDao &dao, Benutzer b)
{
    const qint64 id = dao.insert(b);
    if (id < 1)
        qFatal("musician not stored");
    return id;
}

inline qint64 gemeinde(GemeindeDao &dao, const QString &name, std::optional<QString> km = std::nullopt,
                       std::optional<qint64> taetigseit = std::nullopt,
                       std::optional<QString> vereinbarung = std::nullopt)
{
    // Arguments left out stay nullopt in the record, which keeps "not given" distinct from an
    // empty text or 0.
    Gemeinde g;
    g.name = name;
    g.km = km;
    g.taetigseit = taetigseit;
    g.vereinbarung = vereinbarung;
    const qint64 id = dao.insert(g);
    if (id < 1)
        qFatal("employer not stored");
    return id;
}

inline qint64 entgelt(EntgeltDao &dao, const QString &gruppe, const QString &art, double faktor)
{
    Entgelt e;
    e.gruppe = gruppe;
    e.artDesDienstes = art;
    e.stundenFaktor = faktor;
    const qint64 id = dao.insert(e);
    if (id < 1)
        qFatal("pay entry not stored");
    return id;
}

inline qint64 dienst(DiensteDao &dao, qint64 benutzerId, qint64 gemeindeId, qint64 entgeltId, const QDateTime &von,
                     int minuten = 60)
{
    Dienst d;
    d.benutzerId = benutzerId;
    d.gemeindeId = gemeindeId;
    d.entgeltId = entgeltId;
    d.datumVon = von.toMSecsSinceEpoch();
    d.datumBis = von.addSecs(minuten * 60).toMSecsSinceEpoch();
    // Holds milliseconds, not hours: the default of 60 minutes gives 3600000.
    d.stundenGenau = d.datumBis - d.datumVon;
    const qint64 id = dao.insert(d);
    if (id < 1)
        qFatal("service not stored");
    return id;
}

// The three lists of the export screen for one musician, every employer ticked.
inline PdfQuellfurtDaten daten(BenutzerDao &benutzerDao, GemeindeDao &gemeindeDao, DiensteDao &diensteDao,
                               qint64 benutzerId)
{
    PdfQuellfurtDaten d;
    d.excelList = diensteDao.getDiensteFuerExport(benutzerId, true);
    // For an unknown id the musician list stays empty instead of failing.
    if (const std::optional<Benutzer> b = benutzerDao.getById(benutzerId))
        d.excelBenutzerList.append(PdfService::benutzerMap(*b));
    d.excelGemeindeList = gemeindeDao.getGemeindenFuerBenutzerExport(benutzerId, true);
    // One flag per employer at the same index, so this has to follow the line that fills the
    // employer list.
    d.ausgewaehlteGemeinden = QList<bool>(d.excelGemeindeList.size(), true);
    return d;
}

// Runs a poppler tool and answers its standard output (empty when it failed).
inline QByteArray poppler(const QString &tool, QStringList arguments)
{
    QProcess p;
    p.start(tool, arguments);
    // waitForFinished is also false when the tool is not installed, so a missing tool gives the
    // same empty result as a failing one.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

}  // namespace QuellfurtFixture
