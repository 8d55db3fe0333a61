/*
 * Lays out a wizard form in one column and switches it between short and long form. The
 * constructor places heading and caption, the derived page adds its fields, and finish() closes
 * the column with the buttons. Widgets noted in m_langOnly are shown and hidden together by
 * setLangform(); clicks on the buttons are only passed on as signals.
 */
#include "screens/setup/setup_form_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/form_field.h"

SetupFormPage::SetupFormPage(const QString &heading, QWidget *parent) : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_heading = new QLabel(heading, this);
    m_heading->setProperty("role", QStringLiteral("heading"));
    m_column->addWidget(m_heading);
    m_caption = new QLabel(QStringLiteral("Alle Felder (Langfassung)"), this);
    m_caption->setProperty("role", QStringLiteral("caption"));
    m_column->addWidget(m_caption);
    m_column->addSpacing(8);
}

FormField *SetupFormPage::addField(const QString &label, bool langOnly)
{
    auto *field = new FormField(label, this);
    m_column->addWidget(field);
    if (langOnly)
        m_langOnly.append(field);
    return field;
}

void SetupFormPage::addLangOnly(QWidget *widget)
{
    m_column->addWidget(widget);
    m_langOnly.append(widget);
}

void SetupFormPage::finish()
{
    m_column->addSpacing(16);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_back = new QPushButton(QStringLiteral("Zurück"), this);
    m_back->setAutoDefault(true);
    m_next = new QPushButton(QStringLiteral("Weiter"), this);
    m_next->setProperty("role", QStringLiteral("primary"));
    m_next->setAutoDefault(true);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    m_column->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, &SetupFormPage::backRequested);
    connect(m_next, &QPushButton::clicked, this, &SetupFormPage::nextRequested);

    // Reaches the derived page's langformChanged() while its constructor is still running, so
    // members used there must be set before finish().
    setLangform(false);
}

void SetupFormPage::setLangform(bool lang)
{
    // Stored first, so that langformChanged() already sees the new value through isLangform().
    m_lang = lang;
    m_caption->setVisible(lang);
    for (QWidget *w : std::as_const(m_langOnly))
        w->setVisible(lang);
    langformChanged(lang);
}
