#pragma once

class QLineEdit;

// Input filters of the number, date and pay-group fields of the wizard and the master-data forms,
// so that only what can be read is typed.
class SetupInputFilters
{
public:
    // Digits with at most one decimal comma or point ("7,5", "1.5").
    static void decimal(QLineEdit *edit);
    // Digits only.
    static void wholeNumber(QLineEdit *edit);
    // Digits and points, at most ten characters ("07.03.1985", "1995").
    static void date(QLineEdit *edit);
    // A date "tt.mm.jjjj" through the date mask: only digits get through, the points come by themselves.
    static void datumMaske(QLineEdit *edit);
    // A pay group: one letter, always shown as a capital, whether typed, pasted or set ("a" becomes
    // "A"; "ß" stays "ß", it has no single capital).
    static void gruppe(QLineEdit *edit);
};
