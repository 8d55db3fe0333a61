#pragma once

#include <QVariant>
#include <optional>

// Numbers as users type them into text fields (kilometres, hours): a decimal point or a decimal
// comma, blanks around it allowed. Anything else ("ca. 12", "12 km", "inf") is no number.
class ZahlText
{
public:
    static std::optional<double> lesen(const QVariant &value);
};
