/*
 * Puts together the German texts for musicians, employers and pay entries from the records and
 * counts passed in; nothing is looked up here. A delete question has a title and a content. The
 * content names the record, continues with the count text, which picks its wording for 0, 1 or
 * more services, and closes with the warning that the step is final. For employers and pay entries
 * the count text may add a sentence on the musicians affected. Values from users are joined with
 * +, not put through arg(), so a "%1" in a name stays as typed.
 */
#include "services/master_data/master_data_texts.h"

#include "models/benutzer.h"
#include "models/entgelt.h"
#include "models/gemeinde.h"
#include "services/master_data/master_data_input.h"

namespace {

// Closes each delete content; the two leading breaks set it apart from the count text.
const QString kNichtRueckgaengig = QStringLiteral("\n\nDieser Vorgang kann nicht mehr rückgängig gemacht werden!");
// This and the next constant are the second half of a sentence whose first half, "Dem Benutzer" or
// the like plus the name, comes from the delete content. Changed wording has to fit all three
// kinds of record.
const QString kKeine = QStringLiteral("sind keine Diensteinsätze zugeordnet.😎");
const QString kEiner = QStringLiteral("ist 1 Diensteinsatz zugeordnet, welcher ebenfalls entfernt wird !!🧐");
// Follows directly after a name or description, hence the leading space.
const QString kVorausgewaehlt =
    QStringLiteral(" wird auf der Seite zur Erfassung der Diensteinsätze vorausgewählt angezeigt.");

// A record without an id gives an empty text, so its card title begins with " - ".
QString idText(const std::optional<qint64> &id)
{
    return id ? QString::number(*id) : QString();
}

}  // namespace

QString MasterDataTexts::saveFailed()
{
    return QStringLiteral("Speichern fehlgeschlagen.");
}

QString MasterDataTexts::deleteFailed()
{
    return QStringLiteral("Löschen fehlgeschlagen.");
}

QString MasterDataTexts::entryGone()
{
    return QStringLiteral("Der Eintrag ist nicht mehr vorhanden.");
}

QString MasterDataTexts::updated(const QString &name)
{
    return QStringLiteral("Daten von ") + name + QStringLiteral(" wurden aktualisiert.");
}

// ---------------------------------------------------------------------------------------------
// Musicians

QString MasterDataTexts::benutzerCardTitle(const Benutzer &b)
{
    return idText(b.benutzerId) + QStringLiteral(" - ") + b.name;
}

// Always gives four lines. A missing street or place leaves its line empty, while a missing birth
// date or weekly hours shows "-". The birth date appears as its plain number, and the hours with a
// decimal point, such as "19.5 Std.".
QStringList MasterDataTexts::benutzerCardLines(const Benutzer &b)
{
    const QString geburtsdatum = b.geburtsdatum ? QString::number(*b.geburtsdatum) : QStringLiteral("-");
    const QString stunden =
        b.wochenarbeitszeit ? MasterDataInput::shortestDecimal(*b.wochenarbeitszeit) : QStringLiteral("-");
    return {b.strasse.value_or(QString()), b.ort.value_or(QString()), QStringLiteral("Geburtsdatum: ") + geburtsdatum,
            QStringLiteral("Wochenarbeitszeit: ") + stunden + QStringLiteral(" Std.")};
}

QString MasterDataTexts::benutzerDefaultMessage(const Benutzer &b)
{
    return QStringLiteral("Der Benutzer ") + b.name + kVorausgewaehlt;
}

// 0 and 1 have their own wording because German needs other verb and noun forms there; 12 gives
// "sind 12 Diensteinsätze zugeordnet, ...".
QString MasterDataTexts::benutzerCountText(int dienste)
{
    if (dienste == 0)
        return kKeine;
    if (dienste == 1)
        return kEiner;
    return QStringLiteral("sind %1 Diensteinsätze zugeordnet, welche ebenfalls entfernt werden !!⚠️⚠️")
        .arg(dienste);
}

QString MasterDataTexts::benutzerDeleteTitle(const Benutzer &b)
{
    return QStringLiteral("Soll der Benutzer\n") + b.name + QStringLiteral("\ngelöscht werden?");
}

QString MasterDataTexts::benutzerDeleteContent(const Benutzer &b, int dienste)
{
    return QStringLiteral("Hinweis: Dem Benutzer\n") + b.name + QStringLiteral("\n ") + benutzerCountText(dienste) +
           kNichtRueckgaengig;
}

// ---------------------------------------------------------------------------------------------
// Employers

QString MasterDataTexts::gemeindeCardTitle(const Gemeinde &g)
{
    return idText(g.gemeindeId) + QStringLiteral(" - ") + g.name;
}

// Street and place keep their lines even when empty, but the two number lines appear only when the
// value is set. A record with neither number therefore has two lines, a full one four.
QString MasterDataTexts::gemeindeCardText(const Gemeinde &g)
{
    QString text = g.strasse.value_or(QString());
    if (g.arbeitgebernummer)
        text += QStringLiteral("\nArbeitgeber-Nr.: ") + *g.arbeitgebernummer;
    if (g.personalnummer)
        text += QStringLiteral("\nPersonal-Nr.: ") + *g.personalnummer;
    return text + QLatin1Char('\n') + g.ort.value_or(QString());
}

QString MasterDataTexts::gemeindeDefaultMessage(const Gemeinde &g)
{
    return QStringLiteral("Die Gemeinde/Der Dienstgeber ") + g.name + kVorausgewaehlt;
}

// Gives the extra sentence only when at least two musicians are affected and their number differs
// from the number of services. With 5 services of 3 musicians it appears; with 3 of 3, or 5 of 1,
// the text is empty.
QString MasterDataTexts::gemeindeMusiciansText(int cnt, int benutzer)
{
    if (cnt == benutzer || benutzer < 2)
        return QString();
    return QStringLiteral(
               "\nEs werden die Diensteinsätze aller Benutzer (%1) in dieser "
               "Dienststelle/Kirchengemeinde gelöscht.")
        .arg(benutzer);
}

// Only the case of no services needs the record, to say by name that it can be deleted freely.
// With exactly one service the number of musicians plays no part.
QString MasterDataTexts::gemeindeCountText(const Gemeinde &g, int cnt, int benutzer)
{
    if (cnt == 0)
        return kKeine + QStringLiteral("\nLöschen von ") + g.name +
               QStringLiteral(" ist ohne Einschränkungen möglich.");
    if (cnt == 1)
        return kEiner;
    // The break at the end of this text and the one opening the musicians sentence together make a
    // blank line between them.
    return QStringLiteral("sind %1 Diensteinsätze zugeordnet, welche ebenfalls entfernt werden !!⚠️⚠️\n")
               .arg(cnt) +
           gemeindeMusiciansText(cnt, benutzer);
}

QString MasterDataTexts::gemeindeDeleteTitle(const Gemeinde &g)
{
    return QStringLiteral("Soll der Dienstgeber\n") + g.name + QStringLiteral("\ngelöscht werden?");
}

// The count text goes on with the sentence begun here, so the name has to stand directly before
// it.
QString MasterDataTexts::gemeindeDeleteContent(const Gemeinde &g, int cnt, int benutzer)
{
    return QStringLiteral("Hinweis: Dem Dienstgeber/Der Kirchengemeinde\n") + g.name + QLatin1Char('\n') +
           gemeindeCountText(g, cnt, benutzer) + kNichtRueckgaengig;
}

// ---------------------------------------------------------------------------------------------
// Pay entries

QString MasterDataTexts::entgeltCardTitle(const Entgelt &e)
{
    return QStringLiteral("Gruppe: ") + e.gruppe;
}

QString MasterDataTexts::entgeltCardText(const Entgelt &e)
{
    // An entry without factor (only an old or restored one can lack it) shows a dash.
    const QString faktor = e.stundenFaktor ? MasterDataInput::shortestDecimal(*e.stundenFaktor) : QStringLiteral("-");
    // A missing kind of service leaves the first line empty, so the factor stays on the second:
    // "Predigtgottesdienst", then "2.0 Std.".
    return e.artDesDienstes.value_or(QString()) + QLatin1Char('\n') + faktor + QStringLiteral(" Std.");
}

QString MasterDataTexts::entgeltDefaultMessage(const Entgelt &e)
{
    // Shows group and kind of service together, for example "C | Predigtgottesdienst", since many
    // entries can share a group.
    return QStringLiteral("Der Vergütungssatz ") + e.gruppe + QStringLiteral(" | ") +
           e.artDesDienstes.value_or(QString()) + kVorausgewaehlt;
}

// Follows the same rule as gemeindeMusiciansText, with wording for a pay entry; a change to the
// condition in one probably belongs in the other.
QString MasterDataTexts::entgeltMusiciansText(int cnt, int benutzer)
{
    if (cnt == benutzer || benutzer < 2)
        return QString();
    return QStringLiteral("\nEs werden die Diensteinsätze aller Benutzer (%1) in diesem Vergütungssatz gelöscht.")
        .arg(benutzer);
}

// Differs from the employer version for 0 services, where it adds no remark that deleting is
// possible and so needs no record.
QString MasterDataTexts::entgeltCountText(int cnt, int benutzer)
{
    if (cnt == 0)
        return kKeine;
    if (cnt == 1)
        return kEiner;
    return QStringLiteral(
               "sind %1 Diensteinsätze zugeordnet, welche dadurch ebenfalls entfernt werden !!⚠️⚠️\n")
               .arg(cnt) +
           entgeltMusiciansText(cnt, benutzer);
}

// The kind of service identifies the entry here, not the group; if it is missing, the middle line
// stays empty.
QString MasterDataTexts::entgeltDeleteTitle(const Entgelt &e)
{
    return QStringLiteral("Soll der Vergütungssatz\n") + e.artDesDienstes.value_or(QString()) +
           QStringLiteral("\ngelöscht werden?");
}

// Pass the same counts that hold for the deletion being asked about, because the text states them
// as what will be removed.
QString MasterDataTexts::entgeltDeleteContent(const Entgelt &e, int cnt, int benutzer)
{
    return QStringLiteral("Hinweis: Dem Vergütungssatz\n") + e.artDesDienstes.value_or(QString()) + QLatin1Char('\n') +
           entgeltCountText(cnt, benutzer) + kNichtRueckgaengig;
}
