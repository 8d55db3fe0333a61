/*
 * Builds a clickable card from an icon, a title and an address, and turns a left click or a
 * confirming key into chosen() with that address. The card changes nothing itself; whoever is
 * connected decides what the choice means.
 */
#include "screens/auth/account_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

AccountCard::AccountCard(const QString &title, const QString &email, QWidget *parent) : QFrame(parent), m_email(email)
{
    setProperty("role", QStringLiteral("card"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setAccessibleDescription(email);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto *icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("person"), ThemeColors::current().primary, 24, devicePixelRatioF()));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new QLabel(title, this);
    // Names are user input: as plain text, "<b>A</b>" appears as typed instead of in bold.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto *mailLabel = new QLabel(email, this);
    mailLabel->setTextFormat(Qt::PlainText);
    mailLabel->setProperty("role", QStringLiteral("secondary"));
    texts->addWidget(titleLabel);
    texts->addWidget(mailLabel);
    row->addLayout(texts, 1);
}

void AccountCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must still lie inside the card, so pressing and then dragging off it cancels the
    // choice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit chosen(m_email);
    QFrame::mouseReleaseEvent(event);
}

void AccountCard::keyPressEvent(QKeyEvent *event)
{
    // Return and the keypad's Enter are separate key codes. Returning here keeps the event
    // accepted; QFrame would ignore it and pass it on to the parent.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit chosen(m_email);
        return;
    }
    QFrame::keyPressEvent(event);
}
