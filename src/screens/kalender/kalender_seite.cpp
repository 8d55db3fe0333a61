/*
 * Connects the month grid with the services of the current user and with the screens that enter or
 * edit them. Buttons and keys end in zeigeTag(), which either moves the selection or has load()
 * read a new month. m_tag is the current day and outlives each model reset; load() therefore
 * finishes with selectTag(), which puts the selection back on it. Screens opened from here cover
 * the grid, and the next showEvent() reads the month again.
 */
#include "screens/kalender/kalender_seite.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "alle_dienste_seite.h"
#include "app/navigator.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "screens/benutzer/aktions_menu.h"
#include "screens/kalender/kalender_delegate.h"
#include "screens/kalender/kalender_model.h"
#include "screens/kalender/kalender_view.h"
#include "widgets/ansicht_umschalter.h"
#include "widgets/icons.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {
const QString kEditRoute = QStringLiteral("/dienst_edit_seite");
const QString kListRoute = QStringLiteral("/alle_dienste_list");
}  // namespace

KalenderSeite::KalenderSeite(ScreenContext context, QWidget *parent)
    : QWidget(parent),
      m_ctx(context),
      m_model(new KalenderModel(this)),
      m_delegate(new KalenderDelegate(this)),
      m_tag(QDate::currentDate())
{
    setObjectName(QStringLiteral("screen"));
    setAttribute(Qt::WA_StyledBackground, true);
    buildUi();
    // Also does the first load, so it must follow buildUi(), which creates the labels and the view
    // that load() fills.
    zeigeTag(m_tag);
}

void KalenderSeite::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_titleBar = new TitleBar(QStringLiteral("Kalender"), this);
    m_titleBar->setBackVisible(true);
    connect(m_titleBar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
    outer->addWidget(m_titleBar);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("screenContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(8);
    outer->addWidget(content, 1);

    auto *kopf = new QHBoxLayout;
    kopf->setSpacing(8);
    m_zurueck = new QToolButton(content);
    m_zurueck->setObjectName(QStringLiteral("voherigerMonat"));
    m_zurueck->setAccessibleName(QStringLiteral("Vorheriger Monat"));
    m_zurueck->setToolTip(QStringLiteral("Vorheriger Monat (Bild auf)"));
    m_weiter = new QToolButton(content);
    m_weiter->setObjectName(QStringLiteral("naechsterMonat"));
    m_weiter->setAccessibleName(QStringLiteral("Nächster Monat"));
    m_weiter->setToolTip(QStringLiteral("Nächster Monat (Bild ab)"));
    for (QToolButton *button : {m_zurueck, m_weiter}) {
        button->setIconSize(QSize(24, 24));
        button->setFocusPolicy(Qt::StrongFocus);
    }
    m_monat = new QLabel(content);
    m_monat->setObjectName(QStringLiteral("monat"));
    m_monat->setTextFormat(Qt::PlainText);
    m_monat->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    // Wide enough for a long title, so the buttons beside it hardly move while paging. A measured
    // width of 110 gives 110 * 14 / 11 + 8 = 148.
    m_monat->setMinimumWidth(m_monat->fontMetrics().horizontalAdvance(QStringLiteral("September 2026")) * 14 / 11 + 8);
    m_heute = new QPushButton(QStringLiteral("Heute"), content);
    m_heute->setObjectName(QStringLiteral("heute"));
    m_heute->setProperty("role", QStringLiteral("text"));
    m_heute->setAutoDefault(false);
    m_umschalter = new AnsichtUmschalter(AnsichtUmschalter::Kalender, content);
    kopf->addWidget(m_zurueck);
    kopf->addWidget(m_monat);
    kopf->addWidget(m_weiter);
    kopf->addWidget(m_heute);
    kopf->addStretch(1);
    kopf->addWidget(m_umschalter);
    col->addLayout(kopf);

    m_summen = new QLabel(content);
    m_summen->setObjectName(QStringLiteral("summen"));
    m_summen->setTextFormat(Qt::PlainText);
    m_summen->setProperty("role", QStringLiteral("secondary"));
    col->addWidget(m_summen);

    m_view = new KalenderView(content);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    col->addWidget(m_view, 1);

    connect(m_zurueck, &QToolButton::clicked, this, [this] { blaettern(-1); });
    connect(m_weiter, &QToolButton::clicked, this, [this] { blaettern(1); });
    connect(m_heute, &QPushButton::clicked, this, &KalenderSeite::heute);
    connect(m_view, &KalenderView::tagGewaehlt, this, &KalenderSeite::zeigeTag);
    connect(m_view, &KalenderView::monatBlaettern, this, &KalenderSeite::blaettern);
    connect(m_view, &KalenderView::tagMenu, this, &KalenderSeite::oeffneTagMenu);
    connect(m_view, &KalenderView::dienstGeklickt, this, &KalenderSeite::bearbeite);
    connect(m_view, &KalenderView::neuerDienst, this, &KalenderSeite::neuerDienstAm);
    // Connected after setModel(), because that call gives the view a new selection model. A click
    // on a cell changes the current index without zeigeTag(), and this keeps m_tag in step. An
    // invalid index is ignored, so selectTag() still has a day to go back to.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_tag = index.data(KalenderModel::DatumRole).toDate();
    });
    connect(m_umschalter, &AnsichtUmschalter::gewaehlt, this, [this](AnsichtUmschalter::Ansicht ansicht) {
        if (ansicht == AnsichtUmschalter::Liste)
            m_ctx.navigator.pushReplacementNamed(kListRoute);
    });

    setTabOrder(m_zurueck, m_weiter);
    setTabOrder(m_weiter, m_heute);
    setTabOrder(m_heute, m_umschalter->segment(AnsichtUmschalter::Liste));
    setTabOrder(m_umschalter->segment(AnsichtUmschalter::Kalender), m_view);
    // Focus given to the screen goes to the grid, so the arrow keys work at once.
    setFocusProxy(m_view);
    // Needs the buttons, the switch and the view, hence the last step.
    refreshTheme();
}

void KalenderSeite::refreshTheme()
{
    const ThemeColors &c = ThemeColors::current();
    m_zurueck->setIcon(Icons::icon(QStringLiteral("chevron_left"), c.text));
    m_weiter->setIcon(Icons::icon(QStringLiteral("chevron_right"), c.text));
    m_umschalter->refreshTheme();
    m_view->setStyleSheet(QStringLiteral("QTableView#kalender { background: %1; border: 1px solid %2; }"
                                         "QHeaderView::section { background: %3; color: %4; border: none; "
                                         "border-bottom: 1px solid %2; border-right: 1px solid %2; padding: 4px; }")
                              .arg(c.surface.name(), c.divider.name(), c.window.name(), c.secondaryText.name()));
    m_view->viewport()->update();
}

void KalenderSeite::changeEvent(QEvent *event)
{
    // Several such events can follow each other in one theme switch. The flag folds them into a
    // single refresh on the next turn of the event loop, when an event from the construction also
    // finds all widgets built. With this as context object, the timer does nothing once the screen
    // is destroyed.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_themeRefreshPending) {
        m_themeRefreshPending = true;
        QTimer::singleShot(0, this, [this] {
            m_themeRefreshPending = false;
            refreshTheme();
        });
    }
    QWidget::changeEvent(event);
}

// The first showing skips load(), since the constructor has already filled the grid; only a
// showing after a hideEvent() reads again.
void KalenderSeite::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back from the entry or edit screen: what was saved there is on the grid at once.
    if (m_verdeckt)
        load();
    m_verdeckt = false;
}

void KalenderSeite::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_verdeckt = true;
}

void KalenderSeite::zeigeTag(const QDate &datum)
{
    if (!datum.isValid())
        return;
    // An empty title means that nothing has been loaded yet. Without that test the first call
    // would only select the day, because the model already starts with today's month.
    const bool andererMonat = datum.year() != m_model->monat().jahr() || datum.month() != m_model->monat().monat() ||
                              m_monat->text().isEmpty();
    // Must be set before load(), which selects m_tag at its end.
    m_tag = datum;
    if (andererMonat) {
        // load() takes year and month from the model, so the model gets the new month first, still
        // without services.
        m_model->setMonat(KalenderMonat(datum.year(), datum.month()));
        load();
    } else {
        selectTag();
    }
}

void KalenderSeite::blaettern(int monate)
{
    // Starts from the first of the month, so that adding months cannot hit a missing day. From 31
    // January one month on, this is 1 February, and the day becomes min(31, 28) = 28 in a common
    // year. A further step gives 28 March: the 31 is not remembered.
    const QDate erster = QDate(m_tag.year(), m_tag.month(), 1).addMonths(monate);
    // The same day of the month where the new month has it, else its last day.
    zeigeTag(QDate(erster.year(), erster.month(), std::min(m_tag.day(), erster.daysInMonth())));
}

void KalenderSeite::heute()
{
    // The model took its date when it was built, and the program may have run past midnight since.
    m_model->setHeute(QDate::currentDate());
    zeigeTag(QDate::currentDate());
}

void KalenderSeite::load()
{
    const KalenderMonat &alt = m_model->monat();
    // Built aside with the same year and month and then swapped in as a whole, so the view never
    // sees a half-filled month. Without a current user it stays without services.
    KalenderMonat monat(alt.jahr(), alt.monat());
    const std::optional<qint64> benutzer = m_ctx.registry.aktuellerBenutzerProvider().value();
    if (benutzer)
        monat.setDienste(
            m_ctx.registry.diensteRepositoryProvider().getDiensteImZeitraum(*benutzer, monat.vonMs(), monat.bisMs()));
    m_model->setMonat(std::move(monat));
    // Title and totals come from the model, because the local month has been moved from.
    m_monat->setText(m_model->monat().titel());
    m_summen->setText(m_model->monat().summenText());
    m_summen->setAccessibleName(QStringLiteral("Summe im Monat: ") + m_model->monat().summenText());
    // The model reset has cleared the view's current index.
    selectTag();
}

void KalenderSeite::selectTag()
{
    const QModelIndex index = m_model->indexOf(m_tag);
    // Skips the call when the day is already current. Otherwise the view reports the change and
    // the handler in buildUi() writes the same day to m_tag.
    if (index.isValid() && index != m_view->currentIndex())
        m_view->setCurrentIndex(index);
}

void KalenderSeite::neuerDienstAm(const QDate &datum)
{
    // A screen that has left the navigator must not open another one on top.
    if (!m_ctx.navigator.contains(this))
        return;
    // The reload on return selects this day again.
    m_tag = datum;
    auto *seite = new AlleDiensteSeite(m_ctx, datum);
    // The date goes in through the constructor, so a finished screen is pushed rather than a route
    // name.
    m_ctx.navigator.pushScreen(QStringLiteral("/home"), seite);
}

void KalenderSeite::bearbeite(qint64 diensteId)
{
    if (!m_ctx.navigator.contains(this))
        return;
    // The named route takes no argument; the id has to be in the provider before the push.
    m_ctx.registry.zuBearbeitendeDienstIdProvider().update(diensteId);
    m_ctx.navigator.pushNamed(kEditRoute);
}

void KalenderSeite::oeffneTagMenu(const QModelIndex &index, const QPoint &globalPos)
{
    if (!index.isValid())
        return;
    // A copy, because exec() runs an event loop in which the model may get a new month, and a
    // reference into the old one would dangle.
    const KalenderTag tag = m_model->tagAt(index);
    const QPointer<AktionsMenu> menu = new AktionsMenu(this);
    menu->setAccessibleName(KalenderMonat::tagText(tag, m_model->heute()));
    QAction *neu = menu->addEntry(kNeuerDienst, QStringLiteral("neu"), QStringLiteral("plus"), false);
    QList<QPair<QAction *, qint64>> dienste;
    for (const KalenderEintrag &e : tag.eintraege) {
        QString text = KalenderMonat::eintragText(e);
        if (!e.kollision.isEmpty())
            text = QStringLiteral("⚠ ") + text;
        QAction *action = menu->addEntry(text, QStringLiteral("bearbeiten"), QStringLiteral("edit"), false);
        if (!e.kollision.isEmpty())
            action->setToolTip(QStringLiteral("überschneidet sich mit ") + e.kollision);
        // Remembers which service an action stands for, since two entries may have the same text.
        dienste.append({action, e.diensteId});
    }
    const QPointer<KalenderSeite> self(this);
    QAction *chosen = menu->exec(globalPos);
    // While the menu was open, the screen may have been destroyed, and the menu as its child with
    // it. Members may be used only after this check.
    if (!self || !menu)
        return;
    delete menu.data();
    if (!chosen)
        return;
    if (chosen == neu) {
        neuerDienstAm(tag.datum);
        return;
    }
    // The actions serve only for comparison here; the ids were copied before the menu opened.
    for (const auto &[action, id] : std::as_const(dienste)) {
        if (action == chosen) {
            bearbeite(id);
            return;
        }
    }
}
