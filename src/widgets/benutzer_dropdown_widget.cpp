/*
 * Fills the generic dropdown field with musicians and ties an add button to the state of the
 * choice. The constructor wires both callbacks; setData then has to run for entries, counter and
 * message to appear, and again after each change of the list or choice.
 */
#include "widgets/benutzer_dropdown_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/theme_colors.h"

BenutzerDropdownWidget::BenutzerDropdownWidget(std::function<void(qint64)> onChanged, std::function<void()> onAdd,
                                               QWidget *parent)
    : DropdownField(QStringLiteral("Benutzer"), parent)
{
    setObjectName(QStringLiteral("benutzerDropdown"));
    setPlaceholder(QStringLiteral("Benutzer auswählen"));
    m_add =
        createAddButton(QStringLiteral("Benutzer hinzufügen"), QStringLiteral("person_add"), std::move(onAdd), this);
    // Stays hidden until setData finds that no musician is chosen.
    m_add->hide();
    extraArea()->addWidget(m_add, 0, Qt::AlignLeft);
    forwardChoice(std::move(onChanged));
}

QString BenutzerDropdownWidget::validate(std::optional<qint64> auswahl, int itemCount)
{
    // A choice is enough for validity, even with an empty list; the count only selects the
    // message.
    if (auswahl)
        return QString();
    return itemCount == 0 ? QStringLiteral("Kein Benutzer angelegt") : QStringLiteral("Benutzer auswählen");
}

QString BenutzerDropdownWidget::counterTextFor(int itemCount)
{
    return QStringLiteral("∑ %1 Benutzer").arg(itemCount);
}

void BenutzerDropdownWidget::setData(std::optional<qint64> auswahl, const QList<DropDownBenutzer> &items)
{
    const QColor blue = ThemeColors::current().primary;
    QList<Item> shown;
    shown.reserve(items.size());
    for (const DropDownBenutzer &b : items)
        shown.append(Item{b.id, b.name, b.isDefault == 1 ? blue : QColor()});
    const std::optional<qint64> value =
        showEntries(shown, auswahl, counterTextFor(int(items.size())), &BenutzerDropdownWidget::validate);
    // Follows the value showEntries returns, not the auswahl passed in.
    m_add->setVisible(!value);
}
