#include "widgets/setup_choice_field.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/elided_combo_box.h"
#include "widgets/field_parts.h"

SetupChoiceField::SetupChoiceField(const QString &label, const QString &hint, const QStringList &entries,
                                   QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The same drop-down as on the main screen: outline without a notch, text cut with an ellipsis.
    m_combo = new ElidedComboBox(this);
    m_combo->addItems(entries);
    m_combo->setPlaceholderText(hint);
    m_combo->setCurrentIndex(-1);
    m_combo->setAccessibleName(label);
    m_label = FieldParts::label(label, m_combo, this);
    m_error = FieldParts::errorLabel(this);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    m_row->addWidget(m_combo, 1);
    layout->addWidget(m_label);
    layout->addLayout(m_row);
    layout->addWidget(m_error);
    setFocusProxy(m_combo);
}

QString SetupChoiceField::chosen() const
{
    return m_combo->currentIndex() < 0 ? QString() : m_combo->currentText();
}

void SetupChoiceField::setChosen(const QString &text)
{
    m_combo->setCurrentIndex(text.isEmpty() ? -1 : m_combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void SetupChoiceField::addTrailingWidget(QWidget *widget)
{
    widget->setParent(this);
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

void SetupChoiceField::setError(const QString &message)
{
    FieldParts::showError(m_error, m_combo, message);
}

QString SetupChoiceField::error() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

QString SetupChoiceField::label() const
{
    return m_label->text();
}
