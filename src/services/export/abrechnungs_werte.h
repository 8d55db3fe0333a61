#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// What one service is worth on the list workbook: its paid hours (the pay entry's hour factor), their
// pay at the musician's hourly rate, and its kilometres as typed. The statistics add up exactly
// these values, so that their totals and the workbook's sums never part.
namespace AbrechnungsWerte {

// The pay entry's hour factor; a missing factor counts 0 hours.
double stunden(const QVariant &stundenFaktor);

// Paid hours at the hourly rate, as the workbook's value column computes them.
double verguetung(double stunden, double stundenSatz);

struct Kilometer
{
    // The number the workbook writes: 0 for an empty text, none for a text that is no number.
    std::optional<double> zahl;
    // The text as typed; the workbook keeps a text that is no number as text.
    QString text;
    bool istKeineZahl() const { return !zahl.has_value(); }
    // What the kilometres add to a sum: a text that is no number adds nothing.
    double summand() const { return zahl.value_or(0.0); }
};

// Kilometres as typed: empty is 0, "12,5" is 12.5, and "ca. 12" is no number.
Kilometer kilometer(const QVariant &km);

}  // namespace AbrechnungsWerte
