#pragma once

#include <QList>
#include <functional>
#include <optional>

#include "controllers/drop_down_benutzer.h"
#include "widgets/dropdown_field.h"

class QPushButton;

// The musician choice of the service entry form ("Benutzer"). The default musician is shown in the
// theme's blue. While no musician is chosen it says why and offers "Benutzer hinzufügen".
class BenutzerDropdownWidget : public DropdownField
{
    Q_OBJECT
public:
    BenutzerDropdownWidget(std::function<void(qint64)> onChanged, std::function<void()> onAdd,
                           QWidget *parent = nullptr);

    // Shows the controller's list and choice, and validates at once (every rebuild shows the message).
    void setData(std::optional<qint64> auswahl, const QList<DropDownBenutzer> &items);
    // The validation message for this state; empty when a musician is chosen.
    static QString validate(std::optional<qint64> auswahl, int itemCount);
    static QString counterTextFor(int itemCount);

    QPushButton *addButton() const { return m_add; }

private:
    QPushButton *m_add;
};
