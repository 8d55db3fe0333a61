/*
 * Creates the label and the initially hidden message label around an input, and switches that
 * input between its valid and invalid look. An empty message stands for valid. The state lives in
 * the control's dynamic property and not in this class, so repeated calls can tell whether
 * anything changed.
 */
#include "widgets/field_parts.h"

#include <QLabel>
#include <QStyle>
#include <QWidget>

QLabel *FieldParts::label(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("fieldLabel"));
    label->setTextFormat(Qt::PlainText);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLabel *FieldParts::errorLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty("role", QStringLiteral("error"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->hide();
    return label;
}

void FieldParts::showError(QLabel *errorLabel, QWidget *control, const QString &message,
                           const QString &description)
{
    errorLabel->setText(message);
    errorLabel->setVisible(!message.isEmpty());
    const bool invalid = !message.isEmpty();
    // An unset property reads as false, so a first call with an empty message skips the re-polish,
    // as does a new message on a control that is already invalid.
    if (control->property("invalid").toBool() != invalid) {
        // The style sheet draws the red outline from this property; a re-polish applies it.
        control->setProperty("invalid", invalid);
        control->style()->unpolish(control);
        control->style()->polish(control);
    }
    if (!invalid)
        control->setAccessibleDescription(description);
    else
        control->setAccessibleDescription(description.isEmpty() ? message
                                                                     : message + QLatin1Char(' ') + description);
}
