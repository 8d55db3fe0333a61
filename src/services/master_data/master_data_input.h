#pragma once

#include <QString>
#include <optional>

// Reading and checking what is typed into the master-data forms and the setup wizard, and writing
// numbers back into them. Texts are always stored as typed; these functions only read them.
class MasterDataInput
{
public:
    // A number typed with a decimal comma or point; none if it is not one, or not finite.
    static std::optional<double> readNumber(const QString &text);
    // A decimal whole number; none for anything else.
    static std::optional<qint64> readWholeNumber(const QString &text);
    // The rate and the weekly hours: empty (or blanks only) passes, otherwise a finite number that is
    // not negative.
    static bool isValidAmount(const QString &text);

    // The shortest form that reads back as the same number, always with a decimal point: 39.0, 19.5,
    // 1.75.
    static QString shortestDecimal(double value);
    // The same with a decimal comma, as the forms show it: 39,0, 19,5.
    static QString shortestDecimalComma(double value);

    // Blanks only count as nothing typed.
    static bool isBlank(const QString &text);
    // The e-mail check of the forms: the empty text (or blanks only) passes; otherwise exactly one
    // "@" with something before it, no blank (nor other space) anywhere, and a domain with a dot that
    // neither starts nor ends it.
    static bool isValidEmail(const QString &text);

    // The hour factor "#,##": the digits fill one place before the comma and two after it; once one
    // digit is there, the places not yet filled show "#". More than three digits are dropped.
    static QString faktorMuster(const QString &digits);
    // The text to show after an edit of the hour factor from before to after: the digits of after
    // in the pattern. Where an edit removed a character but no digit (a comma or "#" was deleted),
    // the last digit goes instead, so that deleting always makes progress.
    static QString faktorEdit(const QString &before, const QString &after);
    // What the factor field stores on saving: every "#" becomes 0 and the comma a point (3,## is
    // 3.00); an empty field takes the default factor.
    static QString faktorZumSpeichern(const QString &shown, const QString &defaultFaktor);
};
