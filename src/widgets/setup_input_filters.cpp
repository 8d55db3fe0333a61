#include "widgets/setup_input_filters.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "widgets/muskey_binding.h"

void SetupInputFilters::decimal(QLineEdit *edit)
{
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

void SetupInputFilters::datumMaske(QLineEdit *edit)
{
    MuskeyBinding::bind(edit, MuskeyFormatter::datumMaske());
    edit->setInputMethodHints(Qt::ImhPreferNumbers);
}

void SetupInputFilters::gruppe(QLineEdit *edit)
{
    edit->setMaxLength(1);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\p{L}?")), edit));
    // setText passes neither the validator nor the length limit's typing path: normalise every text.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        QString letter;
        for (const QChar ch : text) {
            if (ch.isLetter()) {
                letter = QString(ch.toUpper());
                break;
            }
        }
        if (letter != text) {
            edit->setText(letter);
            edit->setCursorPosition(int(letter.size()));
        }
    });
}
