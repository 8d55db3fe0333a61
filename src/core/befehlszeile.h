#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for, read before the application object or any window exists:
// "--version" and "--help" answer on the terminal and end the program, and so does a mistake, which
// must work without a display. Qt's own start options ("-platform", "-style", "-session" ...) pass
// through to the application object unchanged.
class Befehlszeile
{
public:
    // The exit status of a command line the program does not understand.
    static constexpr int kFehlerStatus = 2;

    struct Ergebnis
    {
        bool beenden = false;  // true: print the texts and end with the status, no window
        int status = 0;
        QString ausgabe;  // for standard output
        QString fehler;   // for standard error
    };

    // The arguments as the program received them, the program's own name first.
    static Ergebnis auswerten(const QStringList &argumente);
    // The German help text of "--help".
    static QString hilfe();
};
