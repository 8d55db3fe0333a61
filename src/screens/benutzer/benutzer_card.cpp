/*
 * Draws the row for one account and works out what its menu offers. The constructor copies the
 * account and sets the texts and the badge from that copy, so changed account data needs a new
 * card. The menu is made afresh instead: showMenu() takes its entries from menuEntries(), which
 * asks the callback for the signed-in id and leaves the rules to the static entriesFor(). A chosen
 * entry leaves the card as actionChosen() with its value; the card carries out nothing itself.
 */
#include "screens/benutzer/benutzer_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/benutzer/aktions_menu.h"
#include "widgets/icons.h"
#include "widgets/theme_colors.h"

namespace {

// The pixmap is sized in device pixels and then told its ratio, so the painter works in logical
// units: at a ratio of 1.5 it holds 60 x 60 pixels, while the circle is still drawn 40 wide.
QPixmap badgePixmap(const QString &iconName, const QColor &background, qreal dpr)
{
    const int size = BenutzerCard::kBadgeSize;
    QPixmap pm(qRound(size * dpr), qRound(size * dpr));
    pm.setDevicePixelRatio(dpr);
    // A new QPixmap starts with undefined pixels; without the fill they would show in the corners
    // outside the circle.
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawEllipse(QRectF(0, 0, size, size));
    const int iconSize = 24;
    // (40 - 24) / 2 = 8, the margin on each side of the symbol.
    const int offset = (size - iconSize) / 2;
    painter.drawPixmap(offset, offset, Icons::pixmap(iconName, Qt::white, iconSize, dpr));
    return pm;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    // Names and addresses are typed by people: never interpret them as markup.
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    return label;
}

}  // namespace

BenutzerCard::BenutzerCard(const AppUser &account, std::function<std::optional<qint64>()> signedInId, QWidget *parent)
    : QFrame(parent), m_account(account), m_signedInId(std::move(signedInId))
{
    setProperty("role", QStringLiteral("card"));
    const QString name = shownName();
    const QString roleText = m_account.isAdmin() ? QStringLiteral("Admin") : QStringLiteral("Benutzer");
    const QString status = isActive() ? QStringLiteral("aktiv") : QStringLiteral("gesperrt");
    setAccessibleName(name);
    setAccessibleDescription(m_account.email + QStringLiteral(", ") + roleText + QStringLiteral(", ") + status);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    m_badge = new QLabel(this);
    m_badge->setFixedSize(kBadgeSize, kBadgeSize);
    m_badge->setPixmap(badgePixmap(badgeIconName(), badgeColor(), devicePixelRatioF()));
    const QString badgeText = (m_account.isAdmin() ? QStringLiteral("Administrator") : QStringLiteral("Benutzer")) +
                              QStringLiteral(", ") + status;
    m_badge->setAccessibleName(badgeText);
    m_badge->setToolTip(badgeText);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = plainLabel(name, this);
    m_title->setObjectName(QStringLiteral("benutzerTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    m_email = plainLabel(m_account.email, this);
    m_email->setProperty("role", QStringLiteral("secondary"));
    m_role = plainLabel(roleText, this);
    m_role->setProperty("role", QStringLiteral("secondary"));
    texts->addWidget(m_title);
    texts->addWidget(m_email);
    texts->addWidget(m_role);
    row->addLayout(texts, 1);

    m_menuButton = new QToolButton(this);
    m_menuButton->setIconSize(QSize(24, 24));
    m_menuButton->setAccessibleName(QStringLiteral("Aktionen für ") + name);
    m_menuButton->setToolTip(QStringLiteral("Aktionen"));
    m_menuButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_menuButton, &QToolButton::clicked, this, &BenutzerCard::showMenu);
    row->addWidget(m_menuButton, 0, Qt::AlignVCenter);
    refreshIcons();
}

void BenutzerCard::refreshIcons()
{
    // The badge needs no redrawing here, because its colours do not depend on the theme.
    m_menuButton->setIcon(Icons::icon(QStringLiteral("more"), ThemeColors::current().text));
}

QString BenutzerCard::shownName(const AppUser &account)
{
    // A name of blanks counts as missing, but a usable one is returned untrimmed: "  " gives the
    // e-mail address, " Anna " keeps its blanks.
    if (account.displayName && !account.displayName->trimmed().isEmpty())
        return *account.displayName;
    return account.email;
}

// The signed-in account gets the password entry alone, another administrator gets two entries, and
// any other account gets all three.
QList<BenutzerCard::MenuEntry> BenutzerCard::entriesFor(const AppUser &account, std::optional<qint64> signedInId)
{
    // Both ids must be present: two empty optionals compare equal, so an account without an id
    // would otherwise pass for the signed-in one.
    const bool itself = account.userId.has_value() && signedInId.has_value() && *account.userId == *signedInId;
    QList<MenuEntry> entries;
    if (!itself) {
        entries.append({account.isActive == 1 ? QStringLiteral("Deaktivieren") : QStringLiteral("Aktivieren"),
                        kToggleActive, false});
    }
    entries.append({QStringLiteral("Passwort zurücksetzen"), kResetPassword, false});
    if (!account.isAdmin() && !itself)
        entries.append({QStringLiteral("Löschen"), kDelete, true});
    return entries;
}

QList<BenutzerCard::MenuEntry> BenutzerCard::menuEntries() const
{
    // An empty callback counts as nobody signed in; no card is then treated as the user's own.
    return entriesFor(m_account, m_signedInId ? m_signedInId() : std::nullopt);
}

QColor BenutzerCard::badgeColor() const
{
    return isActive() ? kActiveBadge : kBlockedBadge;
}

QString BenutzerCard::badgeIconName() const
{
    return m_account.isAdmin() ? QStringLiteral("admin") : QStringLiteral("person");
}

AktionsMenu *BenutzerCard::openMenu() const
{
    return m_menu && m_menu->isVisible() ? m_menu.data() : nullptr;
}

void BenutzerCard::showMenu()
{
    // The pointer is null if the old menu is already gone. deleteLater() lets a menu that is still
    // handling an event finish first.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new AktionsMenu(this);
    m_menu->setAccessibleName(m_menuButton->accessibleName());
    for (const MenuEntry &entry : menuEntries()) {
        QString icon = QStringLiteral("key");
        if (entry.value == kToggleActive)
            icon = isActive() ? QStringLiteral("block") : QStringLiteral("check_circle");
        else if (entry.value == kDelete)
            icon = QStringLiteral("delete");
        QAction *action = m_menu->addEntry(entry.text, entry.value, icon, entry.destructive);
        // Copied for the lambda, because the entry list ends with the loop while the menu is
        // answered later.
        const QString value = entry.value;
        connect(action, &QAction::triggered, this, [this, value] { emit actionChosen(value); });
    }
    // Right-aligned under the button, which sits at the card's right edge.
    const QPoint anchor(m_menuButton->width() - m_menu->sizeHint().width(), m_menuButton->height());
    // With a button 32 wide and a menu 200 wide the anchor's x is -168, so the right edges meet.
    // popup() returns at once, without waiting for a choice.
    m_menu->popup(m_menuButton->mapToGlobal(anchor));
}
