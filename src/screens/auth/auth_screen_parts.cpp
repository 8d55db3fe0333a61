/*
 * Creates the widgets common to the login and registration screens, with their text, icon and
 * style role already set. The functions keep no state; the given parent owns each widget, and the
 * screen places it in its own layout.
 */
#include "screens/auth/auth_screen_parts.h"

#include <QLabel>
#include <QLineEdit>

#include "widgets/busy_button.h"
#include "widgets/form_field.h"

QLabel *AuthScreenParts::heading(QWidget *parent)
{
    auto *heading = new QLabel(QStringLiteral("Vestra-Dienst"), parent);
    heading->setProperty("role", QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignHCenter);
    return heading;
}

FormField *AuthScreenParts::emailField(QWidget *parent)
{
    auto *field = new FormField(QStringLiteral("E-Mail"), parent);
    field->setLeadingIcon(QStringLiteral("mail"));
    field->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    return field;
}

FormField *AuthScreenParts::passwordField(QWidget *parent)
{
    auto *field = new FormField(QStringLiteral("Passwort"), parent);
    field->setLeadingIcon(QStringLiteral("lock"));
    field->setPasswordMode();
    return field;
}

QLabel *AuthScreenParts::stateErrorLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty("role", QStringLiteral("errorText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Starts hidden, so an empty line takes no room in the layout until showStateError has
    // something to show.
    label->hide();
    return label;
}

void AuthScreenParts::showStateError(QLabel *label, const std::optional<QString> &error)
{
    // No error clears the text and hides the label, so an old message cannot linger. Visibility
    // follows the presence of a value, not its length.
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

BusyButton *AuthScreenParts::mainButton(const QString &text, QWidget *parent)
{
    auto *button = new BusyButton(text, parent);
    button->setProperty("role", QStringLiteral("primary"));
    // In a dialog, Enter presses the default button; on the login screen the fields' submitted
    // signal is connected separately.
    button->setDefault(true);
    return button;
}
