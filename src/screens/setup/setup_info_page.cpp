/*
 * Stacks an optional icon, a heading, a text and buttons in one centred column. Buttons are
 * appended below in the order of the calls and kept in m_buttons, from which firstField() picks
 * the first.
 */
#include "screens/setup/setup_info_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SetupInfoPage::SetupInfoPage(const QString &iconName, SetupIconLabel::ColorOf iconColor, const QString &iconDescription,
                             const QString &heading, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(8);
    m_col->addSpacing(16);
    if (!iconName.isEmpty())
        m_col->addWidget(new SetupIconLabel(iconName, std::move(iconColor), 96, iconDescription, this));
    m_heading = new QLabel(heading, this);
    m_heading->setProperty("role", QStringLiteral("heading"));
    m_heading->setAlignment(Qt::AlignHCenter);
    m_heading->setWordWrap(true);
    m_col->addWidget(m_heading);
    m_text = new QLabel(text, this);
    // Fixed to plain text, since QLabel would otherwise guess and could read markup into the text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignHCenter);
    m_text->setWordWrap(true);
    m_col->addWidget(m_text);
    m_col->addSpacing(24);
}

// Returns the same button, so that the caller can create, add and connect it in one go.
QPushButton *SetupInfoPage::addButton(QPushButton *button)
{
    button->setParent(this);
    m_col->addWidget(button);
    m_buttons.append(button);
    return button;
}

QPushButton *SetupInfoPage::addTextButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setProperty("role", QStringLiteral("text"));
    button->setAutoDefault(true);
    m_col->addWidget(button, 0, Qt::AlignHCenter);
    m_buttons.append(button);
    return button;
}

// Null as long as no button was added; callers must allow for that.
QWidget *SetupInfoPage::firstField() const
{
    return m_buttons.isEmpty() ? nullptr : m_buttons.first();
}
