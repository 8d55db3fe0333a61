#pragma once

#include <memory>

#include "models/benutzer.h"
#include "providers/list_entry.h"
#include "screens/master_data_list_seite.h"

// "Benutzer verwalten" (route "/goto_benutzer"): every musician with the default mark, editing and
// deleting (with all their services).
class BenutzerSeite : public MasterDataListSeite
{
    Q_OBJECT
public:
    BenutzerSeite(ScreenContext ctx, const QString &title, QWidget *parent = nullptr);

    void changeDefault(const Benutzer &b, bool on);
    void edit(const Benutzer &b);
    void deleteBenutzer(const Benutzer &b);

protected:
    void reload() override;
    void buildCards() override;
    void prepareAdd() override;
    QString addRoute() const override;

private:
    std::shared_ptr<ListEntry<Benutzer>> m_list;
};
