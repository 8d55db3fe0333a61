/*
 * Shows the musicians as cards and turns the cards' signals into repository calls. The items come
 * from a list provider: reload() invalidates it, buildCards() reads it again. Adding and editing
 * share another provider that holds the id for the form, so it has to be set before the form
 * opens. Changing the default mark and deleting pass the repository call to the base class as a
 * callback.
 */
#include "screens/benutzer/benutzer_seite.h"

#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "services/master_data/master_data_texts.h"
#include "widgets/master_data_card.h"

BenutzerSeite::BenutzerSeite(ScreenContext ctx, const QString &title, QWidget *parent)
    : MasterDataListSeite(ctx, title, QStringLiteral("benutzer"), QStringLiteral("Benutzer hinzufügen"), parent),
      m_list(ctx.registry.benutzerListProvider())
{
    // Called here and not left to the base constructor: only now is m_list set, and only now do
    // virtual calls reach the overrides of this class.
    refresh();
}

void BenutzerSeite::reload()
{
    m_list->invalidate();
}

void BenutzerSeite::buildCards()
{
    for (const Benutzer &b : m_list->items()) {
        MasterDataCard *card = addCard(b.benutzerId.value_or(-1), MasterDataTexts::benutzerCardTitle(b),
                                       MasterDataTexts::benutzerCardLines(b), b.benutzerDefault == 1);
        // The lambdas hold their own copy of b, since the reference points into a list that may
        // change while the card exists.
        connect(card, &MasterDataCard::defaultToggled, this, [this, b](bool on) { changeDefault(b, on); });
        connect(card, &MasterDataCard::editRequested, this, [this, b] { edit(b); });
        connect(card, &MasterDataCard::deleteRequested, this, [this, b] { deleteBenutzer(b); });
    }
}

void BenutzerSeite::prepareAdd()
{
    // -1 stands for no musician and overwrites the id that an earlier edit() left in the provider.
    m_ctx.registry.editBenutzerItemProvider().update(-1);
}

QString BenutzerSeite::addRoute() const
{
    return QStringLiteral("/add_benutzer");
}

void BenutzerSeite::changeDefault(const Benutzer &b, bool on)
{
    const qint64 id = b.benutzerId.value_or(-1);
    IBenutzerRepository &repository = m_ctx.registry.benutzerRepositoryProvider();
    // The class name is needed, because the method of the same name here hides the one in the base
    // class.
    MasterDataListSeite::changeDefault(
        on, [&repository, id](bool mark) { return repository.setDefault(id, mark); },
        MasterDataTexts::benutzerDefaultMessage(b));
}

void BenutzerSeite::edit(const Benutzer &b)
{
    m_ctx.registry.editBenutzerItemProvider().update(b.benutzerId.value_or(-1));
    openForm(QStringLiteral("/edit_benutzer"));
}

void BenutzerSeite::deleteBenutzer(const Benutzer &b)
{
    const qint64 id = b.benutzerId.value_or(-1);
    IBenutzerRepository &repository = m_ctx.registry.benutzerRepositoryProvider();
    // Counted before asking, so that the question can take the number of services into account.
    const int dienste = repository.countDienste(id);
    deleteAfterAsking(MasterDataTexts::benutzerDeleteTitle(b), MasterDataTexts::benutzerDeleteContent(b, dienste),
                      [&repository, id] { return repository.deleteCascade(id); });
}
