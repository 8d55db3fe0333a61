#pragma once

class QLineEdit;

// Input filters of the wizard's number and date fields, so that only what can be read is typed.
class SetupInputFilters
{
public:
    // Digits with at most one decimal comma or point ("7,5", "1.5").
    static void decimal(QLineEdit *edit);
    // Digits only.
    static void wholeNumber(QLineEdit *edit);
    // Digits and points, at most ten characters ("07.03.1985", "1995").
    static void date(QLineEdit *edit);
};
