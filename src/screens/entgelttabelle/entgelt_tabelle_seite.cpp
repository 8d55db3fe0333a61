/*
 * Shows each pay entry as a card and turns the card's signals into work on that entry. The entries
 * come from a shared list: reload() only invalidates it, and buildCards() reads whatever it then
 * holds. An entry's id travels in one of two ways, through a provider that is set before a form
 * opens, or inside a callback to the repository that is handed to the base class together with the
 * message texts.
 */
#include "screens/entgelttabelle/entgelt_tabelle_seite.h"

#include "providers/registry.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "services/master_data/master_data_texts.h"
#include "vars_und_consts.h"
#include "widgets/entgelt_dropdown_widget.h"
#include "widgets/master_data_card.h"
#include "widgets/theme_colors.h"

namespace {

// A stored colour of none or 0 means that the entry has none of its own.
QColor ownColor(const std::optional<qint64> &argb)
{
    if (!argb || *argb == 0)
        return QColor();
    // The stored number is ARGB in the low 32 bits. Opaque black, 0xFF000000, is 4278190080 and
    // too large for a signed 32-bit value, so it goes through quint32.
    return QColor::fromRgba(static_cast<QRgb>(static_cast<quint32>(*argb)));
}

}  // namespace

EntgeltTabelleSeite::EntgeltTabelleSeite(ScreenContext ctx, const QString &title, QWidget *parent)
    : MasterDataListSeite(ctx, title, QStringLiteral("verguetungstabelle"),
                          QStringLiteral("Entgelt/Vergütung hinzufügen"), parent),
      m_list(ctx.registry.entgeltListProvider())
{
    // Only here is m_list set and do virtual calls reach this class's overrides; neither holds
    // while the base constructor runs.
    refresh();
}

EntgeltTabelleSeite::CardColors EntgeltTabelleSeite::cardColors(const Entgelt &e, const ThemeColors &theme)
{
    const QColor background = ownColor(e.backgroundcolor);
    const QColor text = ownColor(e.textcolor);
    const QColor fallbackText = QColor::fromRgba(0xDD000000);
    // One own colour is enough to leave the dark surface. On the dark theme, an entry with only a
    // text colour gets a white card with that text; one with only a background gets the group's
    // colour as text.
    if (background.isValid() || text.isValid() || !theme.dark) {
        const std::optional<QColor> group = setEntgeltgruppeStyle(e.gruppe);
        return {background.isValid() ? background : QColor(Qt::white),
                text.isValid() ? text : group.value_or(fallbackText)};
    }
    return {QColor(), EntgeltDropdownWidget::groupColor(e.gruppe, theme)};
}

void EntgeltTabelleSeite::reload()
{
    m_list->invalidate();
}

void EntgeltTabelleSeite::buildCards()
{
    const ThemeColors &theme = ThemeColors::current();
    for (const Entgelt &e : m_list->items()) {
        MasterDataCard *card = addCard(e.entgeltId.value_or(-1), MasterDataTexts::entgeltCardTitle(e),
                                       {MasterDataTexts::entgeltCardText(e)}, e.entgeltDefault == 1);
        const CardColors colors = cardColors(e, theme);
        card->setColors(colors.background, colors.text);
        // The handlers capture a copy of the entry, because the reference e is bound to a list
        // item that may be gone when a signal arrives.
        connect(card, &MasterDataCard::defaultToggled, this, [this, e](bool on) { changeDefault(e, on); });
        connect(card, &MasterDataCard::editRequested, this, [this, e] { edit(e); });
        connect(card, &MasterDataCard::deleteRequested, this, [this, e] { deleteEntgelt(e); });
    }
}

void EntgeltTabelleSeite::prepareAdd()
{
    // Replaces the id that an earlier edit() left in the provider; -1 stands for no entry.
    m_ctx.registry.editEntgelttabelleItemProvider().update(-1);
}

QString EntgeltTabelleSeite::addRoute() const
{
    return QStringLiteral("/add_entgelttabelle");
}

void EntgeltTabelleSeite::changeDefault(const Entgelt &e, bool on)
{
    const qint64 id = e.entgeltId.value_or(-1);
    IEntgeltRepository &repository = m_ctx.registry.entgeltRepositoryProvider();
    // The class name is required: the two-argument changeDefault() of this class hides the base
    // method.
    MasterDataListSeite::changeDefault(
        on, [&repository, id](bool mark) { return repository.setDefault(id, mark); },
        MasterDataTexts::entgeltDefaultMessage(e));
}

void EntgeltTabelleSeite::edit(const Entgelt &e)
{
    // The route carries no id, so the provider must hold it before the form opens.
    m_ctx.registry.editEntgelttabelleItemProvider().update(e.entgeltId.value_or(-1));
    openForm(QStringLiteral("/edit_entgelttabelle"));
}

void EntgeltTabelleSeite::deleteEntgelt(const Entgelt &e)
{
    const qint64 id = e.entgeltId.value_or(-1);
    IEntgeltRepository &repository = m_ctx.registry.entgeltRepositoryProvider();
    // Counted before asking, since the question names both numbers; a missing key counts as 0.
    const QMap<QString, int> counts = repository.countDienste(id);
    const int cnt = counts.value(QStringLiteral("cnt"));
    const int benutzer = counts.value(QStringLiteral("benutzer"));
    deleteAfterAsking(MasterDataTexts::entgeltDeleteTitle(e), MasterDataTexts::entgeltDeleteContent(e, cnt, benutzer),
                      [&repository, id] { return repository.deleteCascade(id); });
}
