#pragma once

#include <QString>

class QLabel;
class QWidget;

// The pieces every labelled input shares: the label above it (its buddy, so screen readers announce
// it), the validation message in red below it, and the outline that turns red with the message.
class FieldParts
{
public:
    // A plain-text label in the field-label style; buddy may be null.
    static QLabel *label(const QString &text, QWidget *buddy, QWidget *parent);
    // A hidden, word-wrapped plain-text label in the error style.
    static QLabel *errorLabel(QWidget *parent);
    // Shows or hides the message, marks the control invalid while there is one and tells screen
    // readers the message followed by the field's own description.
    static void showError(QLabel *errorLabel, QWidget *control, const QString &message,
                          const QString &description = QString());
};
