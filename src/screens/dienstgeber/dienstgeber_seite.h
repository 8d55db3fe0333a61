#pragma once

#include <memory>

#include "models/gemeinde.h"
#include "providers/list_entry.h"
#include "screens/master_data_list_seite.h"

class InfoButton;

// "Dienstgeber verwalten" (route "/goto_gemeinde"): every employer with the default mark, editing
// and deleting (with all services recorded for it).
class DienstgeberSeite : public MasterDataListSeite
{
    Q_OBJECT
public:
    DienstgeberSeite(ScreenContext ctx, const QString &title, QWidget *parent = nullptr);

    InfoButton *infoButton() const { return m_info; }
    static QString infoText();

    void changeDefault(const Gemeinde &g, bool on);
    void edit(const Gemeinde &g);
    void deleteGemeinde(const Gemeinde &g);

protected:
    void reload() override;
    void buildCards() override;
    void prepareAdd() override;
    QString addRoute() const override;

private:
    std::shared_ptr<ListEntry<Gemeinde>> m_list;
    InfoButton *m_info;
};
