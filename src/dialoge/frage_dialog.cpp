/*
 * Builds the question dialog from the texts passed in and runs it modally. The buttons only end
 * the dialog through reject or accept; frageDialog turns that result into a bool, after checking
 * through guarded pointers that dialog and parent outlived the nested event loop.
 */
#include "dialoge/frage_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

FrageDialog::FrageDialog(const QString &title, const QString &content, const QString &abbruchText,
                         const QString &aktionText, const QString &aktionRolle, QWidget *parent)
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
    m_abbruch = new QPushButton(abbruchText, this);
    m_abbruch->setProperty("role", QStringLiteral("text"));
    m_aktion = new QPushButton(aktionText, this);
    m_aktion->setProperty("role", aktionRolle);
    // Buttons in a dialog are auto-default, so Enter would press this one once it had the focus.
    // Switched off, Enter goes to the default button even then; the space bar still presses the
    // focused one.
    m_aktion->setAutoDefault(false);
    m_abbruch->setDefault(true);
    // The focus outline takes room of its own: without it the label would be cut off.
    for (QPushButton *button : {m_abbruch, m_aktion})
        button->setMinimumWidth(button->sizeHint().width() + 8);
    row->addWidget(m_abbruch);
    row->addWidget(m_aktion);
    layout->addSpacing(8);
    layout->addLayout(row);
    connect(m_abbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_aktion, &QPushButton::clicked, this, &QDialog::accept);
    m_abbruch->setFocus(Qt::OtherFocusReason);
}

bool frageDialog(QWidget *parent, const QString &title, const QString &content, const QString &abbruchText,
                 const QString &aktionText, const QString &aktionRolle)
{
    const QPointer<QWidget> owner(parent);
    const QPointer<FrageDialog> dialog = new FrageDialog(title, content, abbruchText, aktionText, aktionRolle, parent);
    // exec runs its own event loop, in which the parent may be destroyed and take the dialog, its
    // child, along.
    const bool confirmed = dialog->exec() == QDialog::Accepted;
    // The dialog went with its parent when the screen closed meanwhile: then nothing happens.
    if (!dialog)
        return false;
    // Without this the closed dialog would live on as a child until the parent goes.
    delete dialog.data();
    // parent is only compared with null here, as it may dangle; owner tells whether it still
    // exists. A call without a parent has none to lose, so the answer alone counts.
    return confirmed && (!parent || owner);
}
