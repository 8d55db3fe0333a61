/*
 * Restricts typing in a line edit with a regular expression validator, owned by that edit, and
 * hints a fitting keyboard.
 */
#include "screens/setup/setup_input_filters.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void SetupInputFilters::decimal(QLineEdit *edit)
{
    // Both digit groups may be empty, so ",5" and "12," pass; "1.234,5" is stopped at its second
    // separator.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}([.,][0-9]{0,4})?")), edit));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

void SetupInputFilters::wholeNumber(QLineEdit *edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
}

void SetupInputFilters::date(QLineEdit *edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,10}")), edit));
    edit->setMaxLength(10);
    edit->setInputMethodHints(Qt::ImhPreferNumbers);
}
