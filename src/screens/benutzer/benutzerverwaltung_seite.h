#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "app/screen_context.h"
#include "models/app_user.h"

class BenutzerCard;
class ProgressRing;
class QLabel;
class QToolButton;
class QVBoxLayout;
class ScreenScaffold;
struct AuthState;

// "Verwaltung": the administrator's list of every account, with creating accounts, resetting
// passwords, blocking, unblocking and deleting normal accounts. Anybody who is not an administrator
// is sent on to "/home" at once and never sees an account of this list.
class BenutzerverwaltungSeite : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSnackBarMs = 4000;

    explicit BenutzerverwaltungSeite(ScreenContext context, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    // True once the screen found no administrator signed in; it then shows nothing.
    bool accessDenied() const { return m_denied; }
    QList<AppUser> accounts() const { return m_accounts; }
    QList<BenutzerCard *> cards() const { return m_cards; }
    BenutzerCard *cardFor(const QString &email) const;

    ScreenScaffold *scaffold() const { return m_scaffold; }
    QToolButton *addButton() const { return m_addButton; }
    ProgressRing *progressRing() const { return m_ring; }
    QLabel *heading() const { return m_heading; }
    QLabel *emptyLabel() const { return m_empty; }

    // The create dialog, as the person-plus button opens it.
    void createAccount();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshIcons();
    void onStateChanged(const AuthState &state);
    void deny();
    void leave();
    void reload();
    void fetch();
    void showAccounts();
    void setLoading(bool loading);
    void onAction(const AppUser &account, const QString &value);
    void toggleActive(const AppUser &account);
    void resetPassword(const AppUser &account);
    void deleteAccount(const AppUser &account);
    std::optional<qint64> signedInId() const;
    void notify(const QString &text);
    void notifyFailure(const QString &text);

    ScreenContext m_ctx;
    ScreenScaffold *m_scaffold;
    QToolButton *m_addButton;
    QWidget *m_ringBox;
    ProgressRing *m_ring;
    QWidget *m_listBox;
    QLabel *m_heading;
    QLabel *m_empty;
    QVBoxLayout *m_cardList;
    QList<BenutzerCard *> m_cards;
    QList<AppUser> m_accounts;
    std::optional<qint64> m_listedFor;  // the administrator the list was loaded for
    QString m_focusAfterReload;         // e-mail of the card acted on
    bool m_loading = true;
    bool m_fetchPending = false;
    bool m_denied = false;
    bool m_themeRefreshPending = false;
};
