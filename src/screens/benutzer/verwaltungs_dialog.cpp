#include "screens/benutzer/verwaltungs_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VerwaltungsDialog::VerwaltungsDialog(const QString &title, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    layout->addWidget(heading);
    m_content = new QVBoxLayout;
    m_content->setSpacing(8);
    layout->addLayout(m_content);
}

QLabel *VerwaltungsDialog::addMessage(const QString &text)
{
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    m_content->addWidget(label);
    return label;
}

void VerwaltungsDialog::addButtons(const QString &mainText, Kind kind)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setProperty("role", QStringLiteral("text"));
    m_main = new QPushButton(mainText, this);
    m_main->setProperty("role", kind == Kind::Destructive ? QStringLiteral("destructive") : QStringLiteral("save"));
    // Enter confirms a form, but never a deletion: there the safe answer is the default.
    (kind == Kind::Destructive ? m_cancel : m_main)->setDefault(true);
    // The focus outline takes room of its own: without it the label would be cut off.
    for (QPushButton *button : {m_cancel, m_main})
        button->setMinimumWidth(button->sizeHint().width() + 8);
    row->addWidget(m_cancel);
    row->addWidget(m_main);
    static_cast<QVBoxLayout *>(layout())->addSpacing(8);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_main, &QPushButton::clicked, this, &QDialog::accept);
}

void VerwaltungsDialog::hidePassword(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // The same mask character on every platform (U+2022 BULLET), not the style's own choice.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
}
