#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

#include "models/app_user.h"

class AktionsMenu;
class QLabel;
class QToolButton;

// One account in the administration list: round badge, shown name, e-mail address, role, and a
// menu button whose entries are worked out anew each time it opens (who is signed in may change).
class BenutzerCard : public QFrame
{
    Q_OBJECT
public:
    static inline const QString kToggleActive = QStringLiteral("toggle_active");
    static inline const QString kResetPassword = QStringLiteral("reset_password");
    static inline const QString kDelete = QStringLiteral("delete");

    // White symbol on green for an account that may sign in, on grey for a blocked one. The same in
    // both themes: both keep at least 3:1 against the card and the white symbol on them.
    static inline const QColor kActiveBadge = QColor(0x2E, 0x7D, 0x32);
    static inline const QColor kBlockedBadge = QColor(0x75, 0x75, 0x75);
    static constexpr int kBadgeSize = 40;

    struct MenuEntry
    {
        QString text;
        QString value;
        bool destructive = false;
    };

    // signedInId: the id of the account signed in right now (read each time the menu opens).
    BenutzerCard(const AppUser &account, std::function<std::optional<qint64>()> signedInId, QWidget *parent = nullptr);

    // The display name, or the e-mail address for an account without one.
    static QString shownName(const AppUser &account);
    // What an account's menu offers: nobody blocks or deletes the account signed in, and
    // administrators are never deleted from here.
    static QList<MenuEntry> entriesFor(const AppUser &account, std::optional<qint64> signedInId);

    const AppUser &account() const { return m_account; }
    QString shownName() const { return shownName(m_account); }
    bool isActive() const { return m_account.isActive == 1; }
    QList<MenuEntry> menuEntries() const;

    QColor badgeColor() const;
    QString badgeIconName() const;
    QLabel *badge() const { return m_badge; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *emailLabel() const { return m_email; }
    QLabel *roleLabel() const { return m_role; }
    QToolButton *menuButton() const { return m_menuButton; }
    // The menu on screen, while it is open.
    AktionsMenu *openMenu() const;

    // Draws the menu button's symbol in the colours of the theme now in use.
    void refreshIcons();

signals:
    // One of the values of menuEntries(), chosen from the menu.
    void actionChosen(const QString &value);

private:
    void showMenu();

    AppUser m_account;
    std::function<std::optional<qint64>()> m_signedInId;
    QLabel *m_badge;
    QLabel *m_title;
    QLabel *m_email;
    QLabel *m_role;
    QToolButton *m_menuButton;
    QPointer<AktionsMenu> m_menu;
};
