/*
 * Builds the fixed pay table in memory and hands it to the data-access object, either entry by
 * entry or in one all-or-none call. Both ways take their list from predefinedEntgelte(), so a
 * changed entry reaches both. The order of that list is the order of storing. No state is kept
 * between calls, and nothing here checks what the account already holds.
 */
#include "services/master_data/add_entgellt_list.h"

#include "database/daos/entgelt_dao.h"

namespace {

// Fills one entry. The default mark is the last parameter and 0 unless given, so a table row has
// to ask for it explicitly.
Entgelt eintrag(const QString &gruppe, const QString &artDesDienstes, double stundenFaktor, int entgeltDefault = 0)
{
    Entgelt e;
    e.gruppe = gruppe;
    e.artDesDienstes = artDesDienstes;
    e.stundenFaktor = stundenFaktor;
    // With 0 in both fields the entry brings no colour of its own.
    e.backgroundcolor = 0;
    e.textcolor = 0;
    e.entgeltDefault = entgeltDefault;
    return e;
}

}  // namespace

QList<Entgelt> predefinedEntgelte()
{
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    const QString c = QStringLiteral("C");
    const QString d = QStringLiteral("D");
    const QString i = QStringLiteral("I");
    const QString m = QStringLiteral("M");
    const QString u = QStringLiteral("U");
    const QString v = QStringLiteral("V");
    // The hour factors of groups I and V are the ones by which the remuneration workbook sorts
    // choir-direction services into its rows; keep them in step with it.
    return {
        eintrag(a, QStringLiteral("Hauptgottesdienst mit Abendmahl"), 3.0),
        eintrag(a, QStringLiteral("Hauptgottesdienst mit Taufe"), 3.0),
        eintrag(b, QStringLiteral("Hauptgottesdienst ohne Abendmahl"), 2.5, 1),
        eintrag(b, QStringLiteral("Abendmahlsgottesdienst mit Beichte"), 2.5),
        eintrag(c, QStringLiteral("Predigtgottesdienst"), 2.0),
        eintrag(c, QStringLiteral("Tageszeitengottesdienst"), 2.0),
        eintrag(c, QStringLiteral("Gebetsgottesdienst"), 2.0),
        eintrag(c, QStringLiteral("Kinder- und Schulgottesdienst"), 2.0),
        eintrag(c, QStringLiteral("Beichtgottesdienst ohne Abendmahl"), 2.0),
        eintrag(d, QStringLiteral("Taufe bis 30 Min."), 1.5),
        eintrag(d, QStringLiteral("Taufe mehr als 30 Min."), 1.75),
        eintrag(d, QStringLiteral("Taufe mehr als 45 Min."), 2.0),
        eintrag(d, QStringLiteral("Taufe mehr als 60 Min."), 2.25),
        eintrag(d, QStringLiteral("Trauung bis 30 Min."), 1.5),
        eintrag(d, QStringLiteral("Trauung mehr als 30 Min."), 1.75),
        eintrag(d, QStringLiteral("Trauung mehr als 45 Min."), 2.0),
        eintrag(d, QStringLiteral("Trauung mehr als 60 Min."), 2.25),
        eintrag(d, QStringLiteral("Beerdigung bis 30 Min."), 1.5),
        eintrag(d, QStringLiteral("Beerdigung mehr als 30 Min."), 1.75),
        eintrag(d, QStringLiteral("Beerdigung mehr als 45 Min."), 2.0),
        eintrag(d, QStringLiteral("Beerdigung mehr als 60 Min."), 2.25),
        eintrag(i, QStringLiteral("Instrumentalchorleitung mind. 90 Min."), 2.5),
        eintrag(i, QStringLiteral("Instrumentalchorleitung mind. 60 Min."), 2.0),
        eintrag(i, QStringLiteral("Instrumentalchorl. weniger als 60 Min."), 1.5),
        eintrag(m, QStringLiteral("MAV Arbeitszeit"), 1.0),
        eintrag(u, QStringLiteral("Übezeit"), 0.0),
        eintrag(v, QStringLiteral("Vokalchorleitung mind. 90 Min."), 3.0),
        eintrag(v, QStringLiteral("Vokalchorleitung mind. 60 Min."), 2.5),
        eintrag(v, QStringLiteral("Vokalchorleitung weniger als 60 Min."), 2.0),
    };
}

// The result of an insert is not looked at, and the caller gets none back, so this suits callers
// that can live with a partly stored table.
void addEntgelltList(EntgeltDao &entgeltDao)
{
    // Strictly one after another, in table order, so the ids follow the order of the table.
    for (const Entgelt &e : predefinedEntgelte())
        entgeltDao.insert(e);
}

// Passes the data-access object's result on unchanged. After a failure the table is as it was
// before, so the call can be repeated.
bool addEntgelltListAllOrNone(EntgeltDao &entgeltDao)
{
    return entgeltDao.insertAllOrNone(predefinedEntgelte());
}
