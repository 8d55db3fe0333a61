/*
 * Turns the list of employers into dropdown entries and derives the counter, the message and the
 * add button from the same data. setData hands the entries to the base class together with
 * validate, and the value that comes back decides whether the add button shows.
 */
#include "widgets/gemeinde_dropdown_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/theme_colors.h"

GemeindeDropdownWidget::GemeindeDropdownWidget(std::function<void(qint64)> onChanged, std::function<void()> onAdd,
                                               QWidget *parent)
    : DropdownField(QStringLiteral("Dienstgeber"), parent)
{
    setObjectName(QStringLiteral("gemeindeDropdown"));
    setPlaceholder(QStringLiteral("Kirchengemeinde auswählen"));
    m_add = createAddButton(QStringLiteral("Dienstgeber/Kirchengem. zufügen"), QStringLiteral("plus"), std::move(onAdd),
                            this);
    // Stays hidden until setData has run, because only then is it known whether a value is chosen.
    m_add->hide();
    extraArea()->addWidget(m_add, 0, Qt::AlignLeft);
    forwardChoice(std::move(onChanged));
}

QString GemeindeDropdownWidget::validate(std::optional<qint64> auswahl, int itemCount)
{
    // An empty string means no error. Otherwise the message tells an empty list from a list in
    // which nothing is chosen.
    if (auswahl)
        return QString();
    return itemCount == 0 ? QStringLiteral("Keine Kirchengemeinde angelegt")
                          : QStringLiteral("Kirchengemeinde auswählen");
}

QString GemeindeDropdownWidget::counterTextFor(int itemCount)
{
    return QStringLiteral("∑ %1 Dienstgeber").arg(itemCount);
}

void GemeindeDropdownWidget::setData(std::optional<qint64> auswahl, const QList<DropDownGemeinde> &items)
{
    const QColor blue = ThemeColors::current().primary;
    QList<Item> shown;
    shown.reserve(items.size());
    // Only an isDefault of exactly 1 gets the blue; other entries carry an invalid QColor, which
    // stands for no colour of their own.
    for (const DropDownGemeinde &g : items)
        shown.append(Item{g.id, g.name, g.isDefault == 1 ? blue : QColor()});
    const std::optional<qint64> value =
        showEntries(shown, auswahl, counterTextFor(int(items.size())), &GemeindeDropdownWidget::validate);
    m_add->setVisible(!value);
}
