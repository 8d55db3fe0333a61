/*
 * Turns the stored hour factor and kilometre text of a service into numbers for adding up and
 * multiplies hours by the rate.
 */
#include "services/export/abrechnungs_werte.h"

#include "services/export/zahl_text.h"

namespace AbrechnungsWerte {

double stunden(const QVariant &stundenFaktor)
{
    return stundenFaktor.isValid() && !stundenFaktor.isNull() ? stundenFaktor.toDouble() : 0.0;
}

double verguetung(double stunden, double stundenSatz)
{
    return stunden * stundenSatz;
}

// A text of blanks alone gives 0 too, but k.text keeps the blanks.
Kilometer kilometer(const QVariant &km)
{
    Kilometer k;
    k.text = km.isNull() ? QString() : km.toString();
    if (k.text.trimmed().isEmpty())
        k.zahl = 0.0;
    else
        k.zahl = ZahlText::lesen(k.text);
    return k;
}

}  // namespace AbrechnungsWerte
