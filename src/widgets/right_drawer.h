#pragma once

#include <QString>
#include <functional>

#include "widgets/drawer_panel.h"

// The right navigation drawer of the main screen: the two exports and the statistics of the current
// musician. The
// "Hilfe" entry is shown greyed and cannot be chosen.
class RightDrawer : public DrawerPanel
{
    Q_OBJECT
public:
    // The author, shown in the header.
    static inline const QString kAuthorName = QStringLiteral("Andreas Tolmer");
    static inline const QString kAuthorEmail = QStringLiteral("tolmer@vestra-dienst.de");

    RightDrawer(int selectedIndex, std::function<void(int)> onChosen, QWidget *parent = nullptr);

    bool isEntryEnabled(int index) const;
    // What a click on the entry does: the host's action, nothing for a disabled entry.
    void chooseEntry(int index);

protected:
    void entryClicked(int index) override { chooseEntry(index); }

private:
    std::function<void(int)> m_onChosen;
};
