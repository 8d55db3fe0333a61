#include "widgets/benutzer_dropdown_widget.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

BenutzerDropdownWidget::BenutzerDropdownWidget(std::function<void(qint64)> onChanged, std::function<void()> onAdd,
                                               QWidget *parent)
    : DropdownField(QStringLiteral("Benutzer"), parent)
{
    setObjectName(QStringLiteral("benutzerDropdown"));
    setPlaceholder(QStringLiteral("Benutzer auswählen"));
    m_add = new QPushButton(QStringLiteral("Benutzer hinzufügen"), this);
    m_add->setProperty("role", QStringLiteral("save"));
    m_add->setIcon(Icons::icon(QStringLiteral("person_add"), ThemeColors::current().onSave));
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

QString BenutzerDropdownWidget::validate(std::optional<qint64> auswahl, int itemCount)
{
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
    setItems(shown, auswahl);
    setCounterText(counterTextFor(int(items.size())));
    // A choice that is not in the list counts as none.
    const std::optional<qint64> value = currentId();
    setError(validate(value, int(items.size())));
    m_add->setVisible(!value);
}

void BenutzerDropdownWidget::changeEvent(QEvent *event)
{
    // The icon is drawn in the colour of the theme in use and follows a change of theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_add->setIcon(Icons::icon(QStringLiteral("person_add"), ThemeColors::current().onSave));
    DropdownField::changeEvent(event);
}
