/*
 * Builds the navigation entries from the sign-in state read once in the constructor and routes
 * clicks by entry index. Indexes follow the order of the addEntry calls, so that order,
 * m_signInIndex and the host's meaning of each index must change together. chooseEntry passes an
 * index to the callback, while the sign-in index runs through confirmation, logout, the login
 * route and closing the drawer. The dialog and the navigation can run code that destroys the
 * drawer, so that path checks guarded pointers between its steps.
 */
#include "widgets/left_drawer.h"

#include <QDebug>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "app/navigator.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "widgets/drawer_entry.h"
#include "widgets/drawer_header.h"
#include "widgets/drawer_host.h"
#include "widgets/ui_helpers.h"

LeftDrawer::LeftDrawer(ScreenContext ctx, int selectedIndex, std::function<void(int)> onChosen,
                       const QString &versionText, QWidget *parent)
    : DrawerPanel(Qt::LeftEdge, parent), m_ctx(ctx), m_onChosen(std::move(onChosen))
{
    setObjectName(QStringLiteral("leftDrawer"));
    setAccessibleName(QStringLiteral("Navigation"));

    const AuthState &state = m_ctx.registry.authStateProvider().state();
    m_signedIn = state.user.has_value();
    const bool admin = state.isAdmin();
    // Seven entries, 0 to 6, come before it for everyone. The administrator's entry takes 7 and
    // moves the sign-in entry to 8. Dividers take no index.
    m_signInIndex = admin ? 8 : 7;

    QString name = kProductName;
    QString email = kProductEmail;
    if (state.user) {
        // A missing and an empty display name both keep the product name. The e-mail is replaced
        // for every signed-in account, so the header can pair the product name with the user's own
        // address.
        if (state.user->displayName && !state.user->displayName->isEmpty())
            name = *state.user->displayName;
        email = state.user->email;
    }
    m_header = new DrawerHeader(UIHelpers::roundPicture(QStringLiteral(":/assets/bilder/avatar.jpg"),
                                                        DrawerHeader::kAccountPictureSize, devicePixelRatioF()),
                                QPixmap(), name, email);
    setHeader(m_header);

    // An index that matches no entry, such as -1, leaves all of them unselected.
    const auto selected = [selectedIndex](int index) { return index == selectedIndex; };
    addEntry(QStringLiteral("Persönliche Daten"), QStringLiteral("person_add"), QStringLiteral("music_library"),
             selected(0));
    // This entry has no icon names; its picture is set on the entry that addEntry returns.
    addEntry(QStringLiteral("Dienststelle(n) verwalten"), QString(), QString(), selected(1))
        ->setPicture(QStringLiteral(":/assets/icon/kirche_icon.png"));
    addEntry(QStringLiteral("Vergütungstabelle festlegen"), QStringLiteral("table_rows"), QStringLiteral("info"),
             selected(2));
    addDivider();
    addEntry(QStringLiteral("Einstellungen"), QStringLiteral("settings"), QStringLiteral("settings"), selected(3));
    addEntry(QStringLiteral("Info"), QStringLiteral("info"), QStringLiteral("help"), selected(4));
    addEntry(QStringLiteral("Datensicherung"), QStringLiteral("backup"), QStringLiteral("backup"), selected(5));
    addEntry(QStringLiteral("Excel Vergütung"), QStringLiteral("table_chart"), QStringLiteral("table_chart"),
             selected(6));
    if (admin)
        addEntry(QStringLiteral("Benutzer verwalten"), QStringLiteral("admin"), QStringLiteral("admin"), selected(7));
    addDivider();
    const QString signInIcon = m_signedIn ? QStringLiteral("logout") : QStringLiteral("login");
    addEntry(m_signedIn ? QStringLiteral("Abmelden") : QStringLiteral("Anmelden"), signInIcon, signInIcon,
             selected(m_signInIndex));

    m_footer = new QLabel(versionText + QStringLiteral(" \u00B7 ") + kBuildDate);
    m_footer->setObjectName(QStringLiteral("drawerFooter"));
    m_footer->setTextFormat(Qt::PlainText);
    m_footer->setProperty("role", QStringLiteral("version"));
    m_footer->setContentsMargins(24, 8, 16, 12);
    m_footer->setWordWrap(true);
    setFooter(m_footer);
}

QString LeftDrawer::accountName() const
{
    return m_header->name();
}

QString LeftDrawer::accountEmail() const
{
    return m_header->email();
}

QString LeftDrawer::footerText() const
{
    return m_footer->text();
}

void LeftDrawer::chooseEntry(int index)
{
    // An index without an entry is ignored: 8 does nothing unless the administrator's entry was
    // built.
    if (index < 0 || index >= entryCount())
        return;
    if (index == m_signInIndex) {
        handleSignInEntry();
        return;
    }
    // Calling an empty std::function would throw, so a drawer without a callback ignores the
    // choice.
    if (m_onChosen)
        m_onChosen(index);
}

// Signed in, it asks, logs out and then goes to the login; signed out, it goes there at once.
// Which of the two applies was settled when the drawer was built and is not read again here.
void LeftDrawer::handleSignInEntry()
{
    // Becomes null when the drawer is destroyed. Members such as m_ctx may be used after the
    // dialog, the logout or the navigation only if this is still set.
    QPointer<LeftDrawer> self(this);
    if (m_signedIn) {
        // The question is asked first and the pointer checked after it, because the drawer can go
        // away while the dialog is open. In that case even a confirmed sign-out is dropped.
        if (!confirmSignOut() || !self)
            return;
        try {
            m_ctx.registry.authStateProvider().logout();
        } catch (const std::exception &e) {
            // The sign-in state holder is signed out anyway and reports the failure; the login
            // screen follows all the same.
            qWarning() << "Abmelden fehlgeschlagen:" << e.what();
        }
    }
    // Whoever rebuilt the screen meanwhile has taken over.
    if (!self)
        return;
    // Reached after a failed logout too, since the exception is caught above.
    m_ctx.navigator.pushReplacementNamed(QStringLiteral("/login"));
    // Replacing the screen may already have destroyed this drawer; only a surviving one still has
    // a host to close.
    if (self)
        closeHostDrawer();
}

// Runs a modal question and returns true only when it was accepted. After exec it uses just local
// variables, because the drawer may be gone by then; the caller has to check that before it goes
// on.
bool LeftDrawer::confirmSignOut()
{
    // On the heap: if the drawer goes away while the question is open, the dialog goes with it.
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setWindowTitle(QStringLiteral("Abmelden"));
    dialog->setObjectName(QStringLiteral("signOutDialog"));
    dialog->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    auto *heading = new QLabel(QStringLiteral("Abmelden"), dialog);
    heading->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    layout->addWidget(heading);
    auto *text = new QLabel(QStringLiteral("Möchten Sie sich wirklich abmelden?"), dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    cancel->setProperty("role", QStringLiteral("text"));
    auto *confirm = new QPushButton(QStringLiteral("Abmelden"), dialog);
    confirm->setProperty("role", QStringLiteral("primary"));
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);

    // Closing the dialog any other way (Escape, the window's close button) counts as "Abbrechen".
    const bool confirmed = dialog->exec() == QDialog::Accepted;
    // If the dialog was already destroyed along with the drawer, the QPointer is null and the
    // delete does nothing.
    delete dialog.data();
    return confirmed;
}

// Walks up the parent chain, since the host need not be the direct parent, and closes the nearest
// DrawerHost. Without one nothing happens.
void LeftDrawer::closeHostDrawer()
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *host = qobject_cast<DrawerHost *>(w)) {
            host->close();
            return;
        }
    }
}
