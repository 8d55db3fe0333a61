/*
 * Lists the employers as cards and turns the signals of each card into a change in the repository
 * or a visit to the form. reload invalidates the list entry taken from the registry, and
 * buildCards makes the cards from its items. The form learns which record to open through
 * editGemeindeItemProvider, so prepareAdd and edit write the id there before the form is created.
 */
#include "screens/dienstgeber/dienstgeber_seite.h"

#include "providers/registry.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "services/master_data/master_data_texts.h"
#include "widgets/info_button.h"
#include "widgets/master_data_card.h"
#include "widgets/title_bar.h"

QString DienstgeberSeite::infoText()
{
    return InfoButton::richText(QStringLiteral("\nSobald\n - 1 Benutzer,\n - 1 Dienstgeber und\n - 1 Eintrag in der "
                                               "Entgelttabelle") +
                                QStringLiteral("\nvorhanden sind, können an dieser Stelle Diensteinsätze erfasst und "
                                               "gespeichert werden."));
}

DienstgeberSeite::DienstgeberSeite(ScreenContext ctx, const QString &title, QWidget *parent)
    : MasterDataListSeite(ctx, title, QStringLiteral("dienstgeber"), QStringLiteral("Dienstgeber hinzufügen"), parent),
      m_list(ctx.registry.gemeindeListProvider())
{
    m_info = new InfoButton(QStringLiteral("Information zur Erfassung der Diensteinsätze"), infoText(),
                            InfoButton::Placement::Below);
    titleBar()->addTrailingWidget(m_info);
    refresh();
}

void DienstgeberSeite::reload()
{
    m_list->invalidate();
}

void DienstgeberSeite::buildCards()
{
    for (const Gemeinde &g : m_list->items()) {
        MasterDataCard *card = addCard(g.gemeindeId.value_or(-1), MasterDataTexts::gemeindeCardTitle(g),
                                       {MasterDataTexts::gemeindeCardText(g)}, g.gemeindedefault == 1);
        // Each handler holds its own copy of the employer, because the items of m_list may be
        // replaced while the card still exists.
        connect(card, &MasterDataCard::defaultToggled, this, [this, g](bool on) { changeDefault(g, on); });
        connect(card, &MasterDataCard::editRequested, this, [this, g] { edit(g); });
        connect(card, &MasterDataCard::deleteRequested, this, [this, g] { deleteGemeinde(g); });
    }
}

void DienstgeberSeite::prepareAdd()
{
    // -1 stands for no record and clears the id left over from an earlier edit.
    m_ctx.registry.editGemeindeItemProvider().update(-1);
}

QString DienstgeberSeite::addRoute() const
{
    return QStringLiteral("/add_gemeinde");
}

void DienstgeberSeite::changeDefault(const Gemeinde &g, bool on)
{
    const qint64 id = g.gemeindeId.value_or(-1);
    IGemeindeRepository &repository = m_ctx.registry.gemeindeRepositoryProvider();
    // The class name is needed: this class has its own changeDefault, which hides the one of the
    // base class.
    MasterDataListSeite::changeDefault(
        on, [&repository, id](bool mark) { return repository.setDefault(id, mark); },
        MasterDataTexts::gemeindeDefaultMessage(g));
}

void DienstgeberSeite::edit(const Gemeinde &g)
{
    // Must come before openForm, because the form reads the id in its constructor.
    m_ctx.registry.editGemeindeItemProvider().update(g.gemeindeId.value_or(-1));
    openForm(QStringLiteral("/edit_gemeinde"));
}

void DienstgeberSeite::deleteGemeinde(const Gemeinde &g)
{
    const qint64 id = g.gemeindeId.value_or(-1);
    IGemeindeRepository &repository = m_ctx.registry.gemeindeRepositoryProvider();
    // Counted before the question, so that its text can say how much is attached to the employer.
    // A missing key gives 0.
    const QMap<QString, int> counts = repository.countDienste(id);
    const int cnt = counts.value(QStringLiteral("cnt"));
    const int benutzer = counts.value(QStringLiteral("benutzer"));
    // The lambda refers to the repository object itself, not to a local variable, so it may still
    // run after this method has returned.
    deleteAfterAsking(MasterDataTexts::gemeindeDeleteTitle(g), MasterDataTexts::gemeindeDeleteContent(g, cnt, benutzer),
                      [&repository, id] { return repository.deleteCascade(id); });
}
