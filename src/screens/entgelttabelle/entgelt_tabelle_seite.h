#pragma once

#include <memory>

#include "models/entgelt.h"
#include "providers/list_entry.h"
#include "screens/master_data_list_seite.h"

class QColor;
struct ThemeColors;

// "Entgelt/Vergütung verwalten" (route "/goto_entgelttabelle"): every pay entry in its colours,
// with the default mark, editing and deleting (with all services recorded with it).
class EntgeltTabelleSeite : public MasterDataListSeite
{
    Q_OBJECT
public:
    EntgeltTabelleSeite(ScreenContext ctx, const QString &title, QWidget *parent = nullptr);

    // The colours of an entry's card: its own background (else white) and text colour (else the
    // colour of its pay group, else black at 87 %). Without colours of its own, on the dark theme,
    // the card keeps the dark surface and the group colour is lightened until it reads there.
    struct CardColors
    {
        QColor background;  // invalid: the theme's surface
        QColor text;        // invalid: the theme's text colour
    };
    static CardColors cardColors(const Entgelt &e, const ThemeColors &theme);

    void changeDefault(const Entgelt &e, bool on);
    void edit(const Entgelt &e);
    void deleteEntgelt(const Entgelt &e);

protected:
    void reload() override;
    void buildCards() override;
    void prepareAdd() override;
    QString addRoute() const override;

private:
    std::shared_ptr<ListEntry<Entgelt>> m_list;
};
