#pragma once

#include <QString>
#include <QStringList>

struct Benutzer;
struct Entgelt;
struct Gemeinde;

// The texts of the lists and forms of musicians, employers and pay entries: card lines, the delete
// questions, the messages, and what the forms show under their fields. Names and other values come
// from users and stay plain text wherever these texts are shown.
class MasterDataTexts
{
public:
    // Messages shared by the three kinds.
    static QString saveFailed();                  // "Speichern fehlgeschlagen."
    static QString deleteFailed();                // "Löschen fehlgeschlagen."
    static QString entryGone();                   // "Der Eintrag ist nicht mehr vorhanden."
    static QString updated(const QString &name);  // "Daten von <name> wurden aktualisiert."

    // Musicians.
    static QString benutzerCardTitle(const Benutzer &b);
    static QStringList benutzerCardLines(const Benutzer &b);
    static QString benutzerDefaultMessage(const Benutzer &b);
    static QString benutzerCountText(int dienste);
    static QString benutzerDeleteTitle(const Benutzer &b);
    static QString benutzerDeleteContent(const Benutzer &b, int dienste);

    // Employers.
    static QString gemeindeCardTitle(const Gemeinde &g);
    static QString gemeindeCardText(const Gemeinde &g);
    static QString gemeindeDefaultMessage(const Gemeinde &g);
    static QString gemeindeMusiciansText(int cnt, int benutzer);
    static QString gemeindeCountText(const Gemeinde &g, int cnt, int benutzer);
    static QString gemeindeDeleteTitle(const Gemeinde &g);
    static QString gemeindeDeleteContent(const Gemeinde &g, int cnt, int benutzer);

    // Pay entries.
    static QString entgeltCardTitle(const Entgelt &e);
    static QString entgeltCardText(const Entgelt &e);
    static QString entgeltDefaultMessage(const Entgelt &e);
    static QString entgeltMusiciansText(int cnt, int benutzer);
    static QString entgeltCountText(int cnt, int benutzer);
    static QString entgeltDeleteTitle(const Entgelt &e);
    static QString entgeltDeleteContent(const Entgelt &e, int cnt, int benutzer);
};
