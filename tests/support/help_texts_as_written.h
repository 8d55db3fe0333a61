/*
 * Gives tests a constant, ordered list of pairs: first a key such as hauptseite, then the whole
 * German text expected under that key. One inline function builds the list on its first call and
 * answers later calls with a reference to the same list, so the test sources that include it share
 * one copy. A lookup by key is a walk over the pairs, because this is a list and not a map, and a
 * caller that compares by position depends on the order of the entries. Nothing here is computed
 * or loaded, so no setup has to come first.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The ten help texts of the program as they are written for its users, character for character, kept
// apart from the program's own table so that a test notices any change to them.
inline const QList<QPair<QString, QString>> &helpTextsAsWritten()
{
    // The compiler joins neighbouring literals without adding anything, so a source line break
    // means nothing and only \n starts a new line in the text. A sentence split over two literals
    // therefore keeps its space at the end of the first: "ausgewählt " and "sind" become
    // "ausgewählt sind". Every entry has a title line, then an empty line, and ends with \n;
    // dropping that last \n already makes an exact comparison fail. The two texts about choosing a
    // period look alike but differ: only excel_verguetung has "(1.1. – 31.12.)" after the year, so
    // lines cannot be copied between them.
    static const QList<QPair<QString, QString>> texts{
        {QStringLiteral("hauptseite"),
         QStringLiteral("Dienste erfassen\n"
                        "\n"
                        "Wählen Sie oben Benutzer, Dienstgeber und Vergütungsart aus. Erst wenn alle drei ausgewählt "
                        "sind, werden die Eingabefelder sichtbar.\n"
                        "\n"
                        "• Dienstbeginn / Dienstende: Datum und Uhrzeit auswählen (Grundlage für Vergütung; "
                        "EuGH-Urteil C-55/18).\n"
                        "• Kilometer: Werden automatisch aus den Stammdaten übernommen, können aber angepasst werden.\n"
                        "• Bemerkungen: Optionale Notizen zum Dienst.\n"
                        "• Speichern: Grüner Button – der Dienst wird gespeichert.\n"
                        "• Zurücksetzen: Setzt alle Felder auf die Ausgangswerte.\n"
                        "• Diensteinsätze verwalten: Zeigt die Liste aller erfassten Dienste.\n")},
        {QStringLiteral("benutzer"),
         QStringLiteral(
             "Benutzer verwalten\n"
             "\n"
             "• Anlegen: Grünes Plus-Symbol unten rechts.\n"
             "• Pflichtfelder: Benutzername, Vorname, Nachname.\n"
             "• Organist / Chorleiter: Auswahl, welche Tätigkeit ausgeübt wird.\n"
             "• Standard-Benutzer: Per Checkbox in der Liste festlegen – wird dann auf der Hauptseite vorausgewählt.\n"
             "• Löschen: Mülleimer-Symbol – vorhandene Dienste werden mitgelöscht.\n")},
        {QStringLiteral("dienstgeber"),
         QStringLiteral("Dienstgeber (Kirchengemeinden) verwalten\n"
                        "\n"
                        "• Anlegen: Grünes Plus-Symbol.\n"
                        "• Pflichtfeld: Name des Dienstgebers.\n"
                        "• Entfernungskilometer: Einfache Entfernung zum Dienstort (für km-Abrechnung).\n"
                        "• Standard-Dienstgeber: Per Checkbox in der Liste festlegen.\n"
                        "• Löschen: Beim Löschen werden auch alle zugehörigen Dienste entfernt.\n")},
        {QStringLiteral("verguetungstabelle"),
         QStringLiteral("Vergütungstabelle verwalten\n"
                        "\n"
                        "• Anlegen: Grünes Plus-Symbol.\n"
                        "• Gruppe: Ein Buchstabe (A, B, C, D, I, M, U, V oder frei wählbar).\n"
                        "• Beschreibung: Art des Dienstes (z. B. \"Hauptgottesdienst mit Abendmahl\").\n"
                        "• Stundenfaktor: Zeitfaktor in Stunden (z. B. 3,0 für einen Hauptgottesdienst).\n"
                        "• Farben: Optional Hintergrund- und Schriftfarbe wählen.\n"
                        "• Standard: Per Checkbox als häufigste Vergütung festlegen.\n")},
        {QStringLiteral("einstellungen"),
         QStringLiteral("Einstellungen\n"
                        "\n"
                        "• Darstellungsmodus: Hell / Dunkel / System – wird sofort übernommen.\n"
                        "• Kilometerfilter: Wenn aktiviert, werden im Export nur Gemeinden innerhalb eines bestimmten "
                        "Kilometerbereichs berücksichtigt.\n")},
        {QStringLiteral("datensicherung"),
         QStringLiteral("Datensicherung\n"
                        "\n"
                        "• Export: Erstellt eine Backup-Datei (.vestra_backup) mit allen Daten.\n"
                        "• Import: Stellt ein früheres Backup wieder her.\n"
                        "\n"
                        "Achtung: Beim Import werden alle vorhandenen Daten unwiderruflich gelöscht und durch die "
                        "Daten aus der Backup-Datei ersetzt.\n"
                        "\n"
                        "Empfehlung: Führen Sie regelmäßig eine Sicherung durch, z. B. einmal im Monat.\n")},
        {QStringLiteral("dienst_bearbeiten"),
         QStringLiteral("Diensteinsatz bearbeiten\n"
                        "\n"
                        "Sie können folgende Felder nachträglich ändern:\n"
                        "• Dienstgeber (Kirchengemeinde)\n"
                        "• Vergütungssatz (Art des Dienstes)\n"
                        "• Dienstbeginn und -ende\n"
                        "• Entfernungskilometer\n"
                        "• Bemerkungen\n"
                        "\n"
                        "Zum Löschen eines Dienstes das Mülleimer-Symbol tippen.\n")},
        {QStringLiteral("excel_export"),
         QStringLiteral("Excel-Export\n"
                        "\n"
                        "Erstellt eine detaillierte Excel-Tabelle mit einem Blatt pro ausgewählter Kirchengemeinde.\n"
                        "\n"
                        "Enthält:\n"
                        "• Kopfzeile mit persönlichen Daten und Stundensatz.\n"
                        "• Alle Dienste mit Datum, Ort, Art, Stunden und Kilometer.\n"
                        "• Berechnete Geldwerte für Stunden und Kilometer.\n"
                        "• Summenzeile und Unterschriftsfeld.\n")},
        {QStringLiteral("excel_verguetung"),
         QStringLiteral("Excel Vergütungs-Export\n"
                        "\n"
                        "Erstellt eine Vergütungsübersicht als Excel-Datei.\n"
                        "\n"
                        "1. Dienstgeber auswählen (Checkbox).\n"
                        "2. Zeitraum eingrenzen – wahlweise:\n"
                        "   • Zeitraum: Datumsbereich \"ab\" / \"bis\" frei wählen.\n"
                        "   • Jahr: Ein Kalenderjahr aus der Dropdown-Liste wählen (1.1. – 31.12.).\n"
                        "3. \"Daten exportieren\" tippen.\n")},
        {QStringLiteral("pdf_quellfurt"),
         QStringLiteral(
             "PDF-Export – Quellfurt-Formular\n"
             "\n"
             "Erstellt das offizielle OSKV-Formular \"Mitteilung über geleistete kirchenmusikalische Einsätze\".\n"
             "\n"
             "1. Dienstgeber auswählen (Checkbox).\n"
             "2. Zeitraum eingrenzen – wahlweise:\n"
             "   • Zeitraum: Datumsbereich \"ab\" / \"bis\" frei wählen.\n"
             "   • Jahr: Ein Kalenderjahr aus der Dropdown-Liste wählen.\n"
             "3. \"Daten exportieren\" tippen.\n"
             "\n"
             "Hinweis: Vokal- und Instrumentalchorleitung werden im PDF-Export derzeit noch nicht unterstützt.\n")},
    };
    // The reference stays valid until static objects are destroyed at program exit, so callers may
    // keep it or iterate over it without a copy. As the function is inline, its static is one
    // object for the whole program even when several sources include this header, and C++
    // guarantees that it is initialized once even if two threads make the first call together. A
    // caller that needs a changed list has to copy it first; the copy shares its data until it is
    // modified, so the original keeps its content.
    return texts;
}
