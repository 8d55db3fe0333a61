/*
 * Pairs a combo box with a list of items in the same order, so a row number in one is an index
 * into the other. Data comes in through setItems, or through showEntries, which also sets the
 * count and the message. A user's pick goes out as the id in the chosen signal, which
 * forwardChoice ties to a callback. The item list and the combo rows must change together, which
 * happens only in setItems.
 */
#include "widgets/dropdown_field.h"

#include <QBrush>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/elided_combo_box.h"
#include "widgets/field_parts.h"
#include "widgets/icons.h"
#include "widgets/theme_colors.h"
#include "widgets/ui_helpers.h"

DropdownField::DropdownField(const QString &label, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_combo = new ElidedComboBox(this);
    m_combo->setAccessibleName(label);
    m_label = FieldParts::label(label, m_combo, this);

    m_error = FieldParts::errorLabel(this);
    m_counter = new QLabel(this);
    m_counter->setProperty("role", QStringLiteral("caption"));
    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *below = new QHBoxLayout;
    below->setContentsMargins(4, 0, 4, 0);
    below->setSpacing(8);
    // The stretch gives the message the free width and pushes the count to the right, even while
    // there is no message.
    below->addWidget(m_error, 1);
    below->addWidget(m_counter, 0, Qt::AlignTop);

    m_extra = new QVBoxLayout;
    m_extra->setContentsMargins(0, 0, 0, 0);
    m_extra->setSpacing(8);

    layout->addWidget(m_label);
    layout->addWidget(m_combo);
    layout->addLayout(below);
    layout->addLayout(m_extra);
    // Focus given to the field lands on the list.
    setFocusProxy(m_combo);

    // The activated signal comes from user action only, also when the current entry is picked
    // again, so chosen may repeat an id. The id is passed by value and stays good if a receiver
    // calls setItems at once; the tooltip is updated afterwards from whatever is then current.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_items.size())
            emit chosen(m_items.at(index).id);
        updateToolTip();
    });
}

void DropdownField::setItems(const QList<Item> &items, std::optional<qint64> current)
{
    // Clearing, filling and selecting would otherwise send index changes to listeners of the combo
    // box.
    const QSignalBlocker blocker(m_combo);
    // The comparison covers id, text and colour, so a changed colour alone also rebuilds the rows.
    if (items != m_items) {
        m_items = items;
        m_combo->clear();
        for (int i = 0; i < items.size(); ++i) {
            m_combo->addItem(items.at(i).text, items.at(i).id);
            if (items.at(i).color.isValid())
                m_combo->setItemData(i, QBrush(items.at(i).color), Qt::ForegroundRole);
            // The whole text in the list's tooltip, as a long entry is cut in the field.
            m_combo->setItemData(i, items.at(i).text, Qt::ToolTipRole);
        }
    }
    // Finds the row of the id; with duplicate ids the first wins. For ids 7 and 9, a current id of
    // 9 gives row 1, while 4 leaves -1 and nothing is marked.
    int index = -1;
    if (current) {
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).id == *current) {
                index = i;
                break;
            }
        }
    }
    m_combo->setCurrentIndex(index);
    updateToolTip();
    m_combo->update();
}

std::optional<qint64> DropdownField::currentId() const
{
    const int index = m_combo->currentIndex();
    // Row -1 means no choice; the upper bound guards the access to the item list.
    if (index < 0 || index >= m_items.size())
        return std::nullopt;
    return m_items.at(index).id;
}

void DropdownField::updateToolTip()
{
    const int index = m_combo->currentIndex();
    m_combo->setToolTip(index >= 0 ? UIHelpers::plainToolTip(m_combo->itemText(index)) : QString());
}

void DropdownField::setCounterText(const QString &text)
{
    m_counter->setText(text);
}

QString DropdownField::counterText() const
{
    return m_counter->text();
}

// The count is read at this moment, so setCounterText has to come first, as in showEntries; a
// later count is not passed on until the next call.
void DropdownField::setError(const QString &message)
{
    // Screen readers hear the message and the count together with the field.
    FieldParts::showError(m_error, m_combo, message, m_counter->text());
}

QString DropdownField::error() const
{
    return m_error->text();
}

void DropdownField::setPlaceholder(const QString &text)
{
    m_combo->setPlaceholderText(text);
}

QString DropdownField::label() const
{
    return m_label->text();
}

// Each call adds a connection and replaces none, so a second call would have both functions told
// of a choice.
void DropdownField::forwardChoice(std::function<void(qint64)> onChanged)
{
    connect(this, &DropdownField::chosen, this, [onChanged = std::move(onChanged)](qint64 id) {
        if (onChanged)
            onChanged(id);
    });
}

QPushButton *DropdownField::createAddButton(const QString &text, const QString &iconName, std::function<void()> onClick,
                                            QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setProperty("role", QStringLiteral("save"));
    button->setIcon(Icons::icon(iconName, ThemeColors::current().onSave));
    connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] {
        if (onClick)
            onClick();
    });
    // The icon name is kept because the icon must be drawn again for a new theme. The pointer is
    // used on each such change, so the button has to live as long as the field.
    m_addButtons.append(AddButton{button, iconName});
    return button;
}

// The order matters: currentId needs the new rows and setError needs the new count. With ids 1 and
// 2 and a wanted id of 5, no row matches, so validate gets no value and a count of 2, and the
// caller gets no value back.
std::optional<qint64> DropdownField::showEntries(const QList<Item> &items, std::optional<qint64> auswahl,
                                                 const QString &counter,
                                                 QString (*validate)(std::optional<qint64> auswahl, int itemCount))
{
    setItems(items, auswahl);
    setCounterText(counter);
    // A choice that is not in the list counts as none.
    const std::optional<qint64> value = currentId();
    setError(validate(value, int(items.size())));
    return value;
}

void DropdownField::changeEvent(QEvent *event)
{
    // The icons are drawn in the colour of the theme in use and follow a change of theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        for (const AddButton &add : std::as_const(m_addButtons))
            add.button->setIcon(Icons::icon(add.iconName, ThemeColors::current().onSave));
    }
    QWidget::changeEvent(event);
}
