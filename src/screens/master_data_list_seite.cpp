/*
 * Keeps a column of cards in step with the store by rebuilding all of them instead of changing
 * single ones. A subclass reads its records in reload and calls addCard for them in buildCards;
 * refresh runs both and puts the keyboard focus back by record key. Adding, editing through
 * openForm, changing the default and deleting all lead back to refresh. The add button floats
 * above the scaffold, outside its layout, so an event filter moves it whenever the scaffold is
 * resized or shown.
 */
#include "screens/master_data_list_seite.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "dialoge/loeschen_ja_nein_dialog.h"
#include "services/master_data/master_data_texts.h"
#include "widgets/icons.h"
#include "widgets/master_data_card.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

// Both in pixels. The size also gives the corner radius, 56 / 2 = 28, which makes the button
// round, and size plus margin is the room kept free below the cards.
constexpr int kAddSize = 56;
constexpr int kAddMargin = 16;

// Which of a card's controls had the focus, so that it can have it again after a refresh.
enum class CardControl
{
    // No card had the focus, or it was on some other part of a card; in the second case refresh
    // falls back to the edit button.
    None,
    Default,
    Edit,
    Delete
};

}  // namespace

MasterDataListSeite::MasterDataListSeite(ScreenContext ctx, const QString &title, const QString &helpTopic,
                                         const QString &addName, QWidget *parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(title, this);
    outer->addWidget(m_scaffold);

    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackVisible(true);
    connect(bar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
    m_help = bar->addHelpButton(this, helpTopic);

    QVBoxLayout *col = m_scaffold->content();
    m_cardList = new QVBoxLayout;
    m_cardList->setSpacing(8);
    col->addLayout(m_cardList);
    col->addStretch(1);
    // Room under the last card, so that the add button never covers it.
    col->addSpacing(kAddSize + kAddMargin);

    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setAccessibleName(addName);
    m_add->setToolTip(addName);
    m_add->setFixedSize(kAddSize, kAddSize);
    m_add->setIconSize(QSize(28, 28));
    m_add->setFocusPolicy(Qt::StrongFocus);
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QToolButton::clicked, this, &MasterDataListSeite::add);
    // Installed once m_add exists, because the filter moves that button. The constructor does not
    // call refresh, so the list has no cards until someone does.
    m_scaffold->installEventFilter(this);
    refreshIcons();
}

TitleBar *MasterDataListSeite::titleBar() const
{
    return m_scaffold->titleBar();
}

bool MasterDataListSeite::isShown() const
{
    return m_ctx.navigator.currentScreen() == this;
}

// The order matters: the focus is looked up while m_cards and m_keys still describe the old cards,
// and both lists are emptied before buildCards fills them again.
void MasterDataListSeite::refresh()
{
    // Where the keyboard was, so that it stays with the same record after the cards are new.
    std::optional<qint64> focusKey;
    CardControl focusControl = CardControl::None;
    QWidget *focus = QApplication::focusWidget();
    for (int i = 0; i < m_cards.size() && focus; ++i) {
        MasterDataCard *card = m_cards[i];
        if (!card->isAncestorOf(focus))
            continue;
        focusKey = m_keys[i];
        focusControl = focus == card->defaultBox()     ? CardControl::Default
                       : focus == card->editButton()   ? CardControl::Edit
                       : focus == card->deleteButton() ? CardControl::Delete
                                                       : CardControl::None;
    }

    reload();
    for (MasterDataCard *card : std::as_const(m_cards)) {
        m_cardList->removeWidget(card);
        // Deletion waits for the event loop because a refresh can start from a signal of one of
        // these cards' own buttons. Hiding them at once keeps old and new cards from showing
        // together.
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_keys.clear();
    buildCards();

    if (focusKey) {
        // A record that is gone gives -1 and the focus goes to the add button. With keys 4, 7, 9
        // and the focus on 7, deleting 7 ends there, while editing 7 returns to its card. If a key
        // occurs twice, the first card gets the focus.
        const qsizetype index = m_keys.indexOf(*focusKey);
        QWidget *target = m_add;
        if (index >= 0) {
            MasterDataCard *card = m_cards[index];
            target = focusControl == CardControl::Default  ? static_cast<QWidget *>(card->defaultBox())
                     : focusControl == CardControl::Delete ? static_cast<QWidget *>(card->deleteButton())
                                                           : static_cast<QWidget *>(card->editButton());
        }
        target->setFocus(Qt::OtherFocusReason);
    }
}

MasterDataCard *MasterDataListSeite::addCard(qint64 key, const QString &title, const QStringList &lines, bool isDefault)
{
    auto *card = new MasterDataCard(title, lines, isDefault, m_scaffold->contentWidget());
    m_cardList->addWidget(card);
    // m_cards and m_keys are parallel: the same index means the same record, so they must grow and
    // shrink together.
    m_cards.append(card);
    m_keys.append(key);
    // The add button comes after the cards for the keyboard, as on the screen.
    setTabOrder(card->deleteButton(), m_add);
    return card;
}

void MasterDataListSeite::add()
{
    prepareAdd();
    openForm(addRoute());
}

void MasterDataListSeite::openForm(const QString &route)
{
    // The callback runs when the form closes, and the list may have been deleted by then.
    const QPointer<MasterDataListSeite> self(this);
    m_ctx.navigator.pushNamed(route, [self](const QVariant &) {
        if (self)
            self->refresh();
    });
}

void MasterDataListSeite::changeDefault(bool on, const std::function<bool(bool)> &mark, const QString &message)
{
    const bool done = mark(on);
    if (isShown()) {
        if (!done)
            m_ctx.snackBar.showError(MasterDataTexts::saveFailed());
        else if (on)
            m_ctx.snackBar.showMessage(message);
    }
    // Runs after a failure too, so that the card shows the stored mark again and not the one just
    // clicked. Clearing a mark successfully gives no message.
    refresh();
}

void MasterDataListSeite::deleteAfterAsking(const QString &title, const QString &content,
                                            const std::function<bool()> &remove)
{
    if (!isShown())
        return;
    const QPointer<MasterDataListSeite> self(this);
    const bool confirmed = loeschenJaNeinDialog(this, title, content);
    // The question runs its own event loop, in which this list can be deleted; from here on no
    // member may be touched without this check, and nothing is removed then.
    if (!self)
        return;
    // The order of the conditions counts: remove runs only after a yes, and its failure is
    // reported only while this list is the current screen.
    if (confirmed && !remove() && isShown())
        m_ctx.snackBar.showError(MasterDataTexts::deleteFailed());
    refresh();
}

void MasterDataListSeite::keyPressEvent(QKeyEvent *event)
{
    // Popups, bubbles and dialogs take Escape first; what reaches the screen leaves it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        m_ctx.navigator.popScreen(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MasterDataListSeite::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scaffold && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeAddButton();
    return QWidget::eventFilter(watched, event);
}

void MasterDataListSeite::placeAddButton()
{
    const QRect area = m_scaffold->geometry();
    // QRect::right() is left + width - 1, hence the + 1. For an area starting at 0 and 400 wide,
    // right() is 399 and x becomes 399 - 16 - 56 + 1 = 328; the button ends at 384, which leaves
    // the margin of 16. The scaffold and the button share this widget as parent, so their
    // coordinates match.
    m_add->move(area.right() - kAddMargin - kAddSize + 1, area.bottom() - kAddMargin - kAddSize + 1);
    m_add->raise();
}

void MasterDataListSeite::changeEvent(QEvent *event)
{
    // Symbols are drawn for one theme; after a change of theme they follow the new one.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_themeRefreshPending) {
        m_themeRefreshPending = true;
        QTimer::singleShot(0, this, [this] {
            m_themeRefreshPending = false;
            refreshIcons();
        });
    }
    QWidget::changeEvent(event);
}

void MasterDataListSeite::refreshIcons()
{
    const ThemeColors &c = ThemeColors::current();
    m_add->setIcon(Icons::icon(QStringLiteral("plus"), c.onSave, 28));
    // The first two arg calls fill %1, in both its places, and %2; the last one fills %3 and %4
    // together.
    m_add->setStyleSheet(QStringLiteral("QToolButton#addButton { background: %1; border: 2px solid %1; "
                                        "border-radius: %2px; }"
                                        "QToolButton#addButton:hover { background: %3; }"
                                        "QToolButton#addButton:focus { border: 3px solid %4; }")
                             .arg(c.save.name())
                             .arg(kAddSize / 2)
                             .arg(c.save.lighter(110).name(), c.text.name()));
}
