#pragma once

#include <QString>
#include <functional>

#include "app/screen_context.h"
#include "widgets/drawer_panel.h"

class DrawerHeader;
class QLabel;

// The left navigation drawer of the main screen: the management screens, settings, about page,
// backup, the remuneration workbook, the user administration (administrators only) and the
// sign-in entry. It reports every chosen entry to its host except the sign-in entry, which it
// handles itself. What it shows follows the sign-in state at the moment it is built; the host
// builds a new drawer when that changes.
class LeftDrawer : public DrawerPanel
{
    Q_OBJECT
public:
    // Shown in the header while nobody is signed in (or the account has no name).
    static inline const QString kProductName = QStringLiteral("Vestra-Dienst");
    static inline const QString kProductEmail = QStringLiteral("info@vestra-dienst.de");
    static inline const QString kBuildDate = QStringLiteral("2026-07-16");

    LeftDrawer(ScreenContext ctx, int selectedIndex, std::function<void(int)> onChosen, const QString &versionText,
               QWidget *parent = nullptr);

    // 7, or 8 while an administrator is signed in.
    int signInIndex() const { return m_signInIndex; }
    QString accountName() const;
    QString accountEmail() const;
    QString footerText() const;

    // What a click on the entry does: the sign-in entry signs out (after asking) or leads to the
    // login; any other entry goes to the host.
    void chooseEntry(int index);

protected:
    void entryClicked(int index) override { chooseEntry(index); }

private:
    void handleSignInEntry();
    bool confirmSignOut();
    void closeHostDrawer();

    ScreenContext m_ctx;
    std::function<void(int)> m_onChosen;
    bool m_signedIn = false;
    int m_signInIndex = 7;
    DrawerHeader *m_header;
    QLabel *m_footer;
};
