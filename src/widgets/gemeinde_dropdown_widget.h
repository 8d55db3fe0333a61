#pragma once

#include <QList>
#include <functional>
#include <optional>

#include "controllers/drop_down_gemeinde.h"
#include "widgets/dropdown_field.h"

class QPushButton;

// The employer choice of the service entry form ("Dienstgeber"). The default employer is shown in
// the theme's blue. While no employer is chosen it says why and offers to add one.
class GemeindeDropdownWidget : public DropdownField
{
    Q_OBJECT
public:
    GemeindeDropdownWidget(std::function<void(qint64)> onChanged, std::function<void()> onAdd,
                           QWidget *parent = nullptr);

    void setData(std::optional<qint64> auswahl, const QList<DropDownGemeinde> &items);
    static QString validate(std::optional<qint64> auswahl, int itemCount);
    static QString counterTextFor(int itemCount);

    QPushButton *addButton() const { return m_add; }

private:
    QPushButton *m_add;
};
