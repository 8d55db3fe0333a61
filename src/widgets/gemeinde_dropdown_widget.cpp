#include "widgets/gemeinde_dropdown_widget.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

GemeindeDropdownWidget::GemeindeDropdownWidget(std::function<void(qint64)> onChanged, std::function<void()> onAdd,
                                               QWidget *parent)
    : DropdownField(QStringLiteral("Dienstgeber"), parent)
{
    setObjectName(QStringLiteral("gemeindeDropdown"));
    setPlaceholder(QStringLiteral("Kirchengemeinde auswählen"));
    m_add = new QPushButton(QStringLiteral("Dienstgeber/Kirchengem. zufügen"), this);
    m_add->setProperty("role", QStringLiteral("save"));
    m_add->setIcon(Icons::icon(QStringLiteral("plus"), ThemeColors::current().onSave));
    m_add->hide();
    extraArea()->addWidget(m_add, 0, Qt::AlignLeft);
    connect(m_add, &QPushButton::clicked, this, [onAdd] {
        if (onAdd)
            onAdd();
    });
    connect(this, &DropdownField::chosen, this, [onChanged](qint64 id) {
        if (onChanged)
            onChanged(id);
    });
}

QString GemeindeDropdownWidget::validate(std::optional<qint64> auswahl, int itemCount)
{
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
    for (const DropDownGemeinde &g : items)
        shown.append(Item{g.id, g.name, g.isDefault == 1 ? blue : QColor()});
    setItems(shown, auswahl);
    setCounterText(counterTextFor(int(items.size())));
    const std::optional<qint64> value = currentId();
    setError(validate(value, int(items.size())));
    m_add->setVisible(!value);
}

void GemeindeDropdownWidget::changeEvent(QEvent *event)
{
    // The icon is drawn in the colour of the theme in use and follows a change of theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_add->setIcon(Icons::icon(QStringLiteral("plus"), ThemeColors::current().onSave));
    DropdownField::changeEvent(event);
}
