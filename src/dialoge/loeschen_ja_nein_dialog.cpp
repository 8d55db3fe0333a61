#include "dialoge/loeschen_ja_nein_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

LoeschenJaNeinDialog::LoeschenJaNeinDialog(const QString &title, const QString &content, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(420);
    setMaximumWidth(640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);

    // Names of services and employers are the user's own texts: shown as typed, never as markup.
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    layout->addWidget(heading);

    m_content = new QLabel(content, this);
    m_content->setTextFormat(Qt::PlainText);
    m_content->setWordWrap(true);
    m_content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_content);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    m_abbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    m_abbruch->setProperty("role", QStringLiteral("text"));
    m_loeschen = new QPushButton(QStringLiteral("Löschen"), this);
    m_loeschen->setProperty("role", QStringLiteral("destructive"));
    m_loeschen->setAutoDefault(false);
    m_abbruch->setDefault(true);
    // The focus outline takes room of its own: without it the label would be cut off.
    for (QPushButton *button : {m_abbruch, m_loeschen})
        button->setMinimumWidth(button->sizeHint().width() + 8);
    row->addWidget(m_abbruch);
    row->addWidget(m_loeschen);
    layout->addSpacing(8);
    layout->addLayout(row);
    connect(m_abbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_loeschen, &QPushButton::clicked, this, &QDialog::accept);
    m_abbruch->setFocus(Qt::OtherFocusReason);
}

bool loeschenJaNeinDialog(QWidget *parent, const QString &title, const QString &content)
{
    const QPointer<QWidget> owner(parent);
    const QPointer<LoeschenJaNeinDialog> dialog = new LoeschenJaNeinDialog(title, content, parent);
    const bool confirmed = dialog->exec() == QDialog::Accepted;
    // The dialog went with its parent when the screen closed meanwhile: then nothing is deleted.
    if (!dialog)
        return false;
    delete dialog.data();
    return confirmed && (!parent || owner);
}
