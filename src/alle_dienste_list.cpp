/*
 * Shows one musician's services as a list to search, narrow by year and month, sort, tick, print,
 * export and delete. load() reads the rows into m_filter; runFilter() turns the search text,
 * m_jahr and m_monat into entries that m_model gives to m_view. Edits and deletions end in load()
 * again, while sorting only reorders what is shown. The view's selection model holds the ticks,
 * and updateSelectionBar() derives the buttons from it. Dialogs and menus run their own event
 * loops, so the code around them keeps ids or copied rows instead of row numbers and checks a
 * QPointer before touching the screen again.
 */
#include "alle_dienste_list.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/navigator.h"
#include "core/current_failure.h"
#include "dialoge/loeschen_ja_nein_dialog.h"
#include "platform/core/i_file_dialogs.h"
#include "platform/core/platform.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "screens/benutzer/aktions_menu.h"
#include "screens/dienste/alle_dienste_model.h"
#include "screens/dienste/dienst_card_delegate.h"
#include "screens/dienste/dienste_list_view.h"
#include "services/dienste/dienst_search_service.h"
#include "services/dienste/dienst_ueberschneidung.h"
#include "services/dienste/dienst_zeit_text.h"
#include "services/export/ical_export_service.h"
#include "widgets/ansicht_umschalter.h"
#include "widgets/elided_combo_box.h"
#include "widgets/field_parts.h"
#include "widgets/icons.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

// "rgba(r, g, b, a)" for a style sheet.
QString cssColor(const QColor &color)
{
    // alpha() runs from 0 to 255, which Qt style sheets accept: an alpha of 0.38 is written as 97.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

using SortKey = DiensteListeFilter::SortKey;

const QString kEditRoute = QStringLiteral("/dienst_edit_seite");

// Uses the search service's own conversion, so a dialog shows a value in the form the search reads
// it.
QString text(const RowMap &row, const QString &key)
{
    return DienstSearchService::textOf(row.value(key));
}

}  // namespace

// Model, delegate and timer come before buildUi(), which installs the first two in the view and
// whose signal handlers use the third. load() comes last, because it fills the widgets that
// buildUi() creates.
AlleDiensteList::AlleDiensteList(ScreenContext context, QWidget *parent)
    : QWidget(parent), m_ctx(context), m_printout(context.registry.platform().printDialog)
{
    setObjectName(QStringLiteral("screen"));
    // A QWidget subclass paints the background of a style sheet only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    m_model = new AlleDiensteModel(m_filter, this);
    m_delegate = new DienstCardDelegate(this);
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSuchVerzoegerungMs);
    // Reads m_pendingQuery when the wait ends, so the search gets the latest text and not the one
    // that first started the timer.
    connect(m_searchTimer, &QTimer::timeout, this, [this] { runFilter(m_pendingQuery); });
    buildUi();
    load();
}

AlleDiensteList::~AlleDiensteList()
{
    // A search still waiting does not run on a screen that is going.
    m_searchTimer->stop();
}

// January comes first: buildUi() stores index + 1 as the number of the month, so "März" at index 2
// becomes 3.
QStringList AlleDiensteList::monatsnamen()
{
    return {QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
            QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
            QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
}

QString AlleDiensteList::loeschenTitel(int anzahl)
{
    // The plural also for one service: the question is about the ticked services as a whole.
    return QStringLiteral("Sollen %1 Diensteinsätze gelöscht werden?").arg(anzahl);
}

QString AlleDiensteList::loeschenInhalt(int anzahl)
{
    return QStringLiteral("Es werden %1 ausgewählte Diensteinsätze unwiderruflich gelöscht.").arg(anzahl);
}

// Needs nothing but the row, so deleteOne() can build the question from the copy it took.
QString AlleDiensteList::einzelLoeschenInhalt(const RowMap &row)
{
    return QStringLiteral("Der Diensteinsatz\n„") + text(row, QStringLiteral("Dienstart")) + QStringLiteral("“\nvom ") +
           convertIntToWoDateTime(row.value(QStringLiteral("datum_von"))) + QStringLiteral("\nbis ") +
           convertIntToWoDateTime(row.value(QStringLiteral("datum_bis"))) + QStringLiteral(" in\n") +
           text(row, QStringLiteral("GemeindeName")) +
           QStringLiteral(
               "\nwird entfernt.\n\nDer Löschvorgang lässt sich nicht mehr rückgängig machen, was bedeutet, "
               "dass die Daten unwiderruflich gelöscht werden.");
}

// Built after the deletion, when the store no longer has the service; the caller's copy of the row
// supplies the names.
QString AlleDiensteList::einzelGeloeschtText(const RowMap &row)
{
    return QStringLiteral("Diensteintrag „") + text(row, QStringLiteral("Dienstart")) +
           QStringLiteral("“ von der Kirchengemeinde ") + text(row, QStringLiteral("GemeindeName")) +
           QStringLiteral(" wurde gelöscht.");
}

// Creates and connects the widgets once, without reading the store. What is visible, enabled or
// listed is decided later by updateVisibility(), updateSelectionBar() and updateJahre().
void AlleDiensteList::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_titleBar = new TitleBar(kTitelOhneDienste, this);
    m_titleBar->setBackVisible(true);
    connect(m_titleBar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
    outer->addWidget(m_titleBar);

    auto *canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("screenContent"));
    auto *row = new QHBoxLayout(canvas);
    row->setContentsMargins(16, 16, 16, 0);
    auto *column = new QWidget(canvas);
    column->setMaximumWidth(720);
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // The factor 100 gives the column nearly the whole width until it reaches its 720 pixels;
    // after that the two outer stretches share the rest and keep it centred. A canvas of 1280
    // leaves 1248 between the margins, so 264 remain on each side.
    row->addStretch(1);
    row->addWidget(column, 100);
    row->addStretch(1);
    outer->addWidget(canvas, 1);

    // "Liste" | "Kalender": the calendar takes the list's place, with the same way back.
    m_umschalter = new AnsichtUmschalter(AnsichtUmschalter::Liste, column);
    // Choosing the list needs no action, since this screen is the list.
    connect(m_umschalter, &AnsichtUmschalter::gewaehlt, this, [this](AnsichtUmschalter::Ansicht ansicht) {
        if (ansicht == AnsichtUmschalter::Kalender)
            m_ctx.navigator.pushReplacementNamed(QStringLiteral("/kalender"));
    });
    m_kalenderExport = new QPushButton(QStringLiteral("Als Kalender exportieren (.ics)"), column);
    m_kalenderExport->setObjectName(QStringLiteral("kalenderExport"));
    m_kalenderExport->setProperty("role", QStringLiteral("text"));
    m_kalenderExport->setAutoDefault(false);
    m_kalenderExport->setToolTip(QStringLiteral("Die angehakten Dienste, sonst alle angezeigten, als .ics-Datei"));
    connect(m_kalenderExport, &QPushButton::clicked, this, &AlleDiensteList::exportKalender);
    auto *kopf = new QHBoxLayout;
    kopf->setSpacing(8);
    kopf->addWidget(m_kalenderExport);
    kopf->addStretch(1);
    kopf->addWidget(m_umschalter);
    col->addLayout(kopf);

    // The search: a magnifier while empty, a clear button while it holds text.
    m_search = new QLineEdit(column);
    m_search->setObjectName(QStringLiteral("suche"));
    m_search->setAccessibleName(QStringLiteral("Suche nach Dienststelle"));
    col->addWidget(FieldParts::label(QStringLiteral("Suche nach Dienststelle"), m_search, column));
    // Both actions start without a symbol; refreshTheme() at the end of buildUi() gives them one
    // in the colours of the theme.
    m_lupe = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_lupe->setText(QStringLiteral("Suchen"));
    // Disabled because it is only a sign: the search starts by itself after a pause in typing.
    m_lupe->setEnabled(false);
    m_clear = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clear->setText(QStringLiteral("Suche löschen"));
    m_clear->setToolTip(QStringLiteral("Suche löschen"));
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, &AlleDiensteList::clearSearch);
    connect(m_search, &QLineEdit::textChanged, this, &AlleDiensteList::onSearchEdited);
    col->addWidget(m_search);

    // Year and month.
    m_filterBar = new QWidget(column);
    m_filterBar->setObjectName(QStringLiteral("filterBar"));
    auto *filterRow = new QHBoxLayout(m_filterBar);
    filterRow->setContentsMargins(0, 4, 0, 0);
    filterRow->setSpacing(16);
    auto *jahrField = new QWidget(m_filterBar);
    auto *jahrLayout = new QVBoxLayout(jahrField);
    jahrLayout->setContentsMargins(0, 0, 0, 0);
    jahrLayout->setSpacing(4);
    m_jahrBox = new ElidedComboBox(jahrField);
    m_jahrBox->setObjectName(QStringLiteral("jahr"));
    m_jahrBox->setAccessibleName(QStringLiteral("Jahr"));
    m_jahrBox->setMinimumWidth(140);
    jahrLayout->addWidget(FieldParts::label(QStringLiteral("Jahr"), m_jahrBox, jahrField));
    jahrLayout->addWidget(m_jahrBox);
    m_monatField = new QWidget(m_filterBar);
    auto *monatLayout = new QVBoxLayout(m_monatField);
    monatLayout->setContentsMargins(0, 0, 0, 0);
    monatLayout->setSpacing(4);
    m_monatBox = new ElidedComboBox(m_monatField);
    m_monatBox->setObjectName(QStringLiteral("monat"));
    m_monatBox->setAccessibleName(QStringLiteral("Monat"));
    m_monatBox->setMinimumWidth(160);
    // "Alle" carries no item data, which the handlers below read as no restriction; the months
    // carry 1 to 12.
    m_monatBox->addItem(QStringLiteral("Alle"));
    const QStringList monate = monatsnamen();
    for (int m = 0; m < monate.size(); ++m)
        m_monatBox->addItem(monate.at(m), m + 1);
    monatLayout->addWidget(FieldParts::label(QStringLiteral("Monat"), m_monatBox, m_monatField));
    monatLayout->addWidget(m_monatBox);
    filterRow->addWidget(jahrField);
    filterRow->addWidget(m_monatField);
    filterRow->addStretch(1);
    col->addWidget(m_filterBar);
    // activated is sent when the user chooses, not when the code sets the index, so chooseJahr()
    // can set the box without being called again.
    connect(m_jahrBox, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_jahrBox->itemData(index);
        chooseJahr(value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt);
    });
    connect(m_monatBox, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_monatBox->itemData(index);
        chooseMonat(value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt);
    });

    // Sort chips.
    m_sortBar = new QWidget(column);
    m_sortBar->setObjectName(QStringLiteral("sortBar"));
    auto *sortRow = new QHBoxLayout(m_sortBar);
    sortRow->setContentsMargins(0, 4, 0, 0);
    sortRow->setSpacing(8);
    auto *sortLabel = new QLabel(QStringLiteral("Sortieren: "), m_sortBar);
    sortLabel->setProperty("role", QStringLiteral("secondary"));
    sortRow->addWidget(sortLabel);
    const QList<QPair<SortKey, QString>> chips{{SortKey::DatumVon, QStringLiteral("Datum")},
                                               {SortKey::GemeindeName, QStringLiteral("Gemeinde")},
                                               {SortKey::Dienstart, QStringLiteral("Dienstart")},
                                               {SortKey::Gruppe, QStringLiteral("Gruppe")}};
    for (const auto &[key, label] : chips) {
        auto *chip = new QPushButton(label, m_sortBar);
        chip->setObjectName(QStringLiteral("sortChip_") + DiensteListeFilter::keyName(key));
        chip->setProperty("role", QStringLiteral("chip"));
        // The plain label is kept as a property because the visible text gains an arrow;
        // updateSortChips() rebuilds the text from it.
        chip->setProperty("label", label);
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        // Room for the arrow of the current direction, so the chips do not jump when it appears.
        chip->setMinimumWidth(chip->fontMetrics().horizontalAdvance(label + QStringLiteral(" ↓")) + 36);
        // Every change of the chip's state sorts: a click, the keyboard, and a screen reader's
        // toggle action (which sends no click). The chips' own marks are set under the guard.
        connect(chip, &QPushButton::toggled, this, [this, key = key] {
            // A click on the current chip unchecks it and arrives here too. The filter decides
            // what choosing the same key again means, and updateSortChips() then puts the check
            // mark back.
            if (!m_settingChips)
                chooseSortKey(key);
        });
        sortRow->addWidget(chip);
        m_chips.append({key, chip});
    }
    sortRow->addStretch(1);
    col->addWidget(m_sortBar);

    // Ticks: all or none, print, delete.
    m_selectionBar = new QWidget(column);
    m_selectionBar->setObjectName(QStringLiteral("selectionBar"));
    auto *selectionRow = new QHBoxLayout(m_selectionBar);
    selectionRow->setContentsMargins(0, 0, 0, 0);
    selectionRow->setSpacing(8);
    m_alle = new QPushButton(QStringLiteral("Alle auswählen"), m_selectionBar);
    m_alle->setObjectName(QStringLiteral("alleAuswaehlen"));
    m_alle->setProperty("role", QStringLiteral("text"));
    // Measured with the longer of the two texts this button can show, so that its neighbours stay
    // in place when the text changes.
    m_alle->setMinimumWidth(m_alle->fontMetrics().horizontalAdvance(QStringLiteral("Auswahl aufheben")) + 64);
    m_drucken = new QPushButton(QStringLiteral("drucken"), m_selectionBar);
    m_drucken->setObjectName(QStringLiteral("drucken"));
    m_drucken->setProperty("role", QStringLiteral("text"));
    m_loeschen = new QPushButton(QStringLiteral("löschen"), m_selectionBar);
    m_loeschen->setObjectName(QStringLiteral("loeschen"));
    m_loeschen->setProperty("role", QStringLiteral("text"));
    // Leaves room for a count of five digits, so the button does not grow with the number of
    // ticks.
    m_loeschen->setMinimumWidth(m_loeschen->fontMetrics().horizontalAdvance(QStringLiteral("20000 löschen")) + 64);
    for (QPushButton *button : {m_alle, m_drucken, m_loeschen})
        button->setAutoDefault(false);
    connect(m_alle, &QPushButton::clicked, this, &AlleDiensteList::toggleAlleAuswaehlen);
    connect(m_drucken, &QPushButton::clicked, this, &AlleDiensteList::printSelected);
    connect(m_loeschen, &QPushButton::clicked, this, &AlleDiensteList::deleteSelected);
    selectionRow->addWidget(m_alle);
    selectionRow->addWidget(m_drucken);
    selectionRow->addWidget(m_loeschen);
    selectionRow->addStretch(1);
    col->addWidget(m_selectionBar);

    m_view = new DiensteListView(column);
    // setModel() gives the view a new selection model, so the connection to selectionChanged below
    // has to come after it.
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setStyleSheet(QStringLiteral("QListView#diensteListe { background: transparent; border: none; }"));
    col->addWidget(m_view, 1);
    connect(m_view, &DiensteListView::menuRequested, this, &AlleDiensteList::openMenu);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AlleDiensteList::updateSelectionBar);

    // Takes the same place and stretch as the view; updateVisibility() shows exactly one of the
    // two.
    m_empty = new QLabel(kNichtGefunden, column);
    m_empty->setObjectName(QStringLiteral("nichtGefunden"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 24, 0, 0);
    col->addWidget(m_empty, 1);

    // The tab order is a chain: each widget is linked to the one before it, starting at the title
    // bar's first tool button. Without such a button the pointer is null and the chain starts at
    // the export button. A new control has to be put into this list at its place on screen.
    QWidget *previous = m_titleBar->findChild<QToolButton *>();
    QList<QWidget *> order{m_kalenderExport,
                           m_umschalter->segment(AnsichtUmschalter::Liste),
                           m_umschalter->segment(AnsichtUmschalter::Kalender),
                           m_search,
                           m_jahrBox,
                           m_monatBox};
    for (const auto &chip : std::as_const(m_chips))
        order << chip.second;
    order << m_alle << m_drucken << m_loeschen << m_view;
    for (QWidget *next : std::as_const(order)) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    // Focus given to the screen as a whole lands in the search field.
    setFocusProxy(m_search);
    // Has to stay last: it touches the actions, both bars, the switch and the view, which must
    // exist by then.
    refreshTheme();
}

void AlleDiensteList::changeEvent(QEvent *event)
{
    // Symbols, chips and cards are drawn for one theme; after a change of theme they follow the new one.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_themeRefreshPending) {
        // One change of theme can send several of these events. The flag folds them into a single
        // refresh, which runs once control is back in the event loop; with this as its context,
        // the call is dropped if the screen is destroyed first.
        m_themeRefreshPending = true;
        QTimer::singleShot(0, this, [this] {
            m_themeRefreshPending = false;
            refreshTheme();
        });
    }
    QWidget::changeEvent(event);
}

// Draws whatever depends on the colours of the theme anew. It can run at any time after buildUi()
// and changes neither the filter nor the ticks.
void AlleDiensteList::refreshTheme()
{
    const ThemeColors &c = ThemeColors::current();
    m_lupe->setIcon(Icons::icon(QStringLiteral("search"), c.secondaryText));
    m_clear->setIcon(Icons::icon(QStringLiteral("close"), c.text));
    m_drucken->setIcon(Icons::icon(QStringLiteral("print"), c.primary));
    m_kalenderExport->setIcon(Icons::icon(QStringLiteral("date_range"), c.primary));
    m_loeschen->setIcon(Icons::icon(QStringLiteral("delete"), c.primary));
    m_umschalter->refreshTheme();
    // Buttons that cannot be used now must look so (the text buttons' colour would hide it).
    QColor disabled = c.text;
    disabled.setAlphaF(0.38f);
    m_selectionBar->setStyleSheet(
        QStringLiteral("QPushButton[role=\"text\"]:disabled { color: %1; }").arg(cssColor(disabled)));
    QColor hover = c.primary;
    hover.setAlphaF(0.08f);
    // The focus rule trades padding for border so that a chip keeps its size: 1 + 4 = 2 + 3 pixels
    // vertically and 1 + 12 = 2 + 11 horizontally. Whoever changes one padding has to change the
    // other.
    m_sortBar->setStyleSheet(
        QStringLiteral("QPushButton[role=\"chip\"] { background: transparent; color: %1; border: 1px solid %2; "
                       "border-radius: 8px; padding: 4px 12px; min-height: 20px; font-weight: 500; }"
                       "QPushButton[role=\"chip\"]:hover { background: %5; }"
                       "QPushButton[role=\"chip\"]:checked { background: %3; color: %4; border-color: %4; "
                       "font-weight: 600; }"
                       // The focus outline in the text colour: the chosen chip is outlined in blue already.
                       "QPushButton[role=\"chip\"]:focus { border: 2px solid %1; padding: 3px 11px; }")
            .arg(c.text.name(), c.divider.name(), c.tint.name(), c.primary.name(), cssColor(hover)));
    // The symbol of the select-all button depends on the ticks as well as on the theme, so it is
    // set there and not above.
    updateSelectionBar();
    // The cards are painted on the viewport, so the repaint has to be asked of it and not of the
    // view.
    m_view->viewport()->update();
}

// Reads the services anew and brings the whole screen in line with them. The order matters: the
// rows go into the filter first, then updateJahre() may drop a year or month that no longer fits,
// and only then does runFilter() use both. Without a current musician the repository is asked for
// id 0.
void AlleDiensteList::load()
{
    const std::optional<qint64> benutzer = m_ctx.registry.aktuellerBenutzerProvider().value();
    m_filter.setRows(m_ctx.registry.diensteRepositoryProvider().getDiensteAnzeige(benutzer.value_or(0)));
    // Overlaps are looked for among all loaded services, not just the shown ones, so a card can
    // warn of a service that the filter hides.
    m_model->setKollisionen(DienstUeberschneidung::kollisionsTexte(m_filter.rows()));
    updateJahre();
    // The musician's name comes with each service, so the first row supplies it; without any row
    // the fixed title stands in.
    const QString name = m_filter.size() > 0 ? text(m_filter.row(0), QStringLiteral("NutzerName")) : QString();
    m_titleBar->setTitle(name.isEmpty() ? kTitelOhneDienste : name);
    // The text in the field is applied now; a search still waiting for it has nothing left to do.
    m_searchTimer->stop();
    runFilter(m_search->text());
}

// Fills the year box from the loaded rows and sets both boxes to the stored choice. It belongs
// between setRows() and runFilter(), since it may change m_jahr and m_monat.
void AlleDiensteList::updateJahre()
{
    const QList<int> &jahre = m_filter.jahre();
    // A year that no longer occurs (its last service was deleted) falls back to all years.
    if (m_jahr && !jahre.contains(*m_jahr)) {
        // The month goes with the year, because its box is shown only while a year is chosen.
        m_jahr.reset();
        m_monat.reset();
    }
    // Clearing and refilling moves the current index several times; the blocker keeps these steps
    // from reaching listeners as changes.
    const QSignalBlocker blocker(m_jahrBox);
    m_jahrBox->clear();
    m_jahrBox->addItem(QStringLiteral("Alle"));
    for (const int jahr : jahre)
        m_jahrBox->addItem(QString::number(jahr), jahr);
    // Index 0 is "Alle". With 2024 and 2023 listed in this order, a stored 2023 is found at index
    // 2. The check above makes sure that a stored year is in the box.
    m_jahrBox->setCurrentIndex(m_jahr ? m_jahrBox->findData(*m_jahr) : 0);
    const QSignalBlocker monatBlocker(m_monatBox);
    m_monatBox->setCurrentIndex(m_monat ? m_monatBox->findData(*m_monat) : 0);
}

// Applies the search text together with the stored year and month. The number of shown services
// can change here without the selection model reporting anything, so the bar is updated by a
// direct call.
void AlleDiensteList::runFilter(const QString &query)
{
    ++m_filterRuns;
    m_model->showEntries(m_filter.filter(query, m_jahr, m_monat));
    updateVisibility();
    updateSelectionBar();
}

// Runs at each change of the text, typed or set by code. It only switches the symbols and starts
// the wait: typing "Ma" without a pause starts the timer twice but searches once, for "Ma".
void AlleDiensteList::onSearchEdited(const QString &query)
{
    const bool empty = query.isEmpty();
    m_lupe->setVisible(empty);
    m_clear->setVisible(!empty);
    // One search per pause in typing: each change starts the wait anew.
    m_pendingQuery = query;
    m_searchTimer->start();
}

void AlleDiensteList::clearSearch()
{
    m_search->clear();
    // clear() has just sent textChanged, and onSearchEdited() has started the timer. Stopping it
    // has to come after clear(); otherwise the empty search would run now and once more after the
    // wait.
    m_searchTimer->stop();
    runFilter(QString());
    m_search->setFocus(Qt::OtherFocusReason);
}

bool AlleDiensteList::searchPending() const
{
    return m_searchTimer->isActive();
}

// Without a value all years are shown and the month is dropped too. With a value the month stays:
// going from March 2024 to 2023 shows March 2023.
void AlleDiensteList::chooseJahr(std::optional<int> jahr)
{
    m_jahr = jahr;
    if (!jahr) {
        m_monat.reset();
        const QSignalBlocker blocker(m_monatBox);
        m_monatBox->setCurrentIndex(0);
    }
    const QSignalBlocker blocker(m_jahrBox);
    m_jahrBox->setCurrentIndex(jahr ? m_jahrBox->findData(*jahr) : 0);
    // The current text of the field is applied right below, so a search still waiting would only
    // repeat it.
    m_searchTimer->stop();
    runFilter(m_search->text());
}

// Does not check for a year itself; it relies on the month box being visible only while one is
// chosen.
void AlleDiensteList::chooseMonat(std::optional<int> monat)
{
    m_monat = monat;
    const QSignalBlocker blocker(m_monatBox);
    m_monatBox->setCurrentIndex(monat ? m_monatBox->findData(*monat) : 0);
    m_searchTimer->stop();
    runFilter(m_search->text());
}

// Changes the order without a new filter run: the set of shown services stays the same, so neither
// the visibility nor the counts have to be worked out again.
void AlleDiensteList::chooseSortKey(SortKey key)
{
    m_filter.chooseSortChip(key);
    // The same services in the new order: the rank of each in the filter's order decides.
    QList<int> rank(m_filter.size());
    // order() lists row numbers in sorted order, and rank turns that round. With order 2, 0, 1 the
    // ranks are rank[2] = 0, rank[0] = 1, rank[1] = 2, so shown entries 0 and 2 become 2 and 0.
    // The entries must be row numbers of this same filter, or the lookup leaves the list.
    const QList<int> &order = m_filter.order();
    for (int i = 0; i < order.size(); ++i)
        rank[order.at(i)] = i;
    QList<int> entries = m_model->entries();
    std::sort(entries.begin(), entries.end(), [&rank](int a, int b) { return rank.at(a) < rank.at(b); });
    m_model->reorder(entries);
    updateSortChips();
}

void AlleDiensteList::updateSortChips()
{
    // setChecked() sends toggled, whose handler would call chooseSortKey() and come back here. The
    // guard stops that and takes back its old value at the end of the method, whichever way it is
    // left.
    const QScopedValueRollback guard(m_settingChips, true);
    for (const auto &[key, chip] : std::as_const(m_chips)) {
        const QString label = chip->property("label").toString();
        const bool current = key == m_filter.sortKey();
        chip->setChecked(current);
        if (current) {
            const bool up = m_filter.sortAscending();
            chip->setText(label + (up ? QStringLiteral(" ↑") : QStringLiteral(" ↓")));
            // The name stays without the arrow; a screen reader gets the direction in words from
            // the description instead.
            chip->setAccessibleName(label);
            chip->setAccessibleDescription(up ? QStringLiteral("aufsteigend sortiert")
                                              : QStringLiteral("absteigend sortiert"));
        } else {
            chip->setText(label);
            chip->setAccessibleName(label);
            chip->setAccessibleDescription(QStringLiteral("nach %1 sortieren").arg(label));
        }
    }
}

void AlleDiensteList::updateVisibility()
{
    // Year and month stay while the musician has any service: a month without services must not
    // hide the very choice that leads out of it. Sorting and ticking need services on screen.
    const bool anyService = m_filter.size() > 0;
    const bool shown = m_model->rowCount() > 0;
    m_filterBar->setVisible(anyService);
    m_sortBar->setVisible(shown);
    m_selectionBar->setVisible(shown);
    // A month is offered only within a chosen year.
    m_monatField->setVisible(m_jahr.has_value());
    m_view->setVisible(shown);
    m_empty->setVisible(!shown);
    updateSortChips();
}

// The ticked rows from top to bottom, each once. The selection model reports indexes by ranges and
// not by position, so they are sorted here.
QList<int> AlleDiensteList::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList indexes = m_view->selectionModel()->selectedIndexes();
    rows.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    // std::unique removes only neighbours that are equal, so it relies on the sort before it.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Ids instead of row numbers, since an id still names the same service after sorting, filtering or
// reloading.
QList<qint64> AlleDiensteList::selectedIds() const
{
    QList<qint64> ids;
    for (const int row : selectedRows())
        ids.append(m_model->idAt(row));
    return ids;
}

int AlleDiensteList::shownCount() const
{
    return m_model->rowCount();
}

// Gives null for a key that has no chip.
QPushButton *AlleDiensteList::sortChip(SortKey key) const
{
    for (const auto &[chipKey, chip] : m_chips) {
        if (chipKey == key)
            return chip;
    }
    return nullptr;
}

// Works out the texts, symbols and enabled states from the ticks and the number of shown services,
// and stores nothing itself. Call it after any change to the selection, the shown entries or
// m_printing.
void AlleDiensteList::updateSelectionBar()
{
    const ThemeColors &c = ThemeColors::current();
    const int n = int(selectedRows().size());
    const int shown = shownCount();
    // An empty list has 0 of 0 ticked; without the first condition the button would offer to lift
    // a selection that does not exist.
    const bool alle = shown > 0 && n == shown;
    m_alle->setText(alle ? QStringLiteral("Auswahl aufheben") : QStringLiteral("Alle auswählen"));
    m_alle->setIcon(Icons::icon(alle ? QStringLiteral("deselect") : QStringLiteral("select_all"), c.primary));
    m_alle->setEnabled(shown > 0);
    m_kalenderExport->setEnabled(shown > 0);
    // Stays off while a print job runs, even with ticks, so that a second one cannot be started
    // beside it.
    m_drucken->setEnabled(n > 0 && !m_printing);
    m_loeschen->setEnabled(n > 0);
    m_loeschen->setText(n > 0 ? QStringLiteral("%1 löschen").arg(n) : QStringLiteral("löschen"));
}

// Clears only a complete selection: with 3 of 5 ticked, the button first selects all 5, and the
// next click clears them. The rows are selected as one range, so selectionChanged does not come
// once for each row.
void AlleDiensteList::toggleAlleAuswaehlen()
{
    const int shown = shownCount();
    if (shown == 0)
        return;
    QItemSelectionModel *selection = m_view->selectionModel();
    if (int(selectedRows().size()) == shown)
        selection->clearSelection();
    else
        selection->select(QItemSelection(m_model->index(0, 0), m_model->index(shown - 1, 0)),
                          QItemSelectionModel::ClearAndSelect);
}

// Walks through the shown rows for the id. No value means that the service is not shown any more,
// because it was deleted or filtered out.
std::optional<int> AlleDiensteList::currentRow(qint64 id) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->idAt(row) == id)
            return row;
    }
    return std::nullopt;
}

void AlleDiensteList::deleteSelected()
{
    // Taken before the question, because the list may change while the dialog is open; what was
    // counted in the question is what gets deleted.
    const QList<qint64> ids = selectedIds();
    const int n = int(ids.size());
    if (n == 0)
        return;
    const QPointer<AlleDiensteList> self(this);
    const bool confirmed = loeschenJaNeinDialog(this, loeschenTitel(n), loeschenInhalt(n));
    // self is tested before any member is used: the screen may have been destroyed while the
    // dialog ran.
    if (!self || !confirmed)
        return;
    // One transaction: all of them or, should the store fail, none; the list and ticks then stay.
    const int deleted = m_ctx.registry.diensteRepositoryProvider().deleteDienste(ids);
    // A negative result means failure. Otherwise it is the number of services deleted, and the
    // message gives that number instead of the one asked about.
    if (deleted < 0) {
        m_ctx.snackBar.showError(kMehrereLoeschenFehlgeschlagen);
        return;
    }
    m_ctx.snackBar.showMessage(QStringLiteral("%1 Diensteinsätze wurden gelöscht.").arg(deleted));
    load();
}

// Asks about and deletes a single service. Unlike deleteSelected(), it also reports when the user
// declines.
void AlleDiensteList::deleteOne(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Row and id are copied before the dialog; afterwards the same row number could belong to
    // another service.
    const RowMap dienst = m_model->rowAt(row);
    const qint64 id = m_model->idAt(row);
    const QPointer<AlleDiensteList> self(this);
    const bool confirmed = loeschenJaNeinDialog(this, QStringLiteral("Soll der Diensteinsatz gelöscht werden?"),
                                                einzelLoeschenInhalt(dienst));
    if (!self)
        return;
    if (!confirmed) {
        m_ctx.snackBar.showMessage(kAbbruch);
        return;
    }
    // The result is the number of deleted services, so 0 means that nothing was removed and the
    // list needs no reload.
    if (m_ctx.registry.diensteRepositoryProvider().deleteDienst(id) == 0) {
        m_ctx.snackBar.showError(kLoeschenFehlgeschlagen);
        return;
    }
    m_ctx.snackBar.showMessage(einzelGeloeschtText(dienst));
    load();
}

// Does nothing for a row outside the list, or once this screen is no longer with the navigator.
void AlleDiensteList::editOne(int row)
{
    if (row < 0 || row >= m_model->rowCount() || !m_ctx.navigator.contains(this))
        return;
    // The route takes no argument, so the id travels through the provider and has to be set before
    // the edit screen is pushed.
    m_ctx.registry.zuBearbeitendeDienstIdProvider().update(m_model->idAt(row));
    const QPointer<AlleDiensteList> self(this);
    // The result is ignored and the list is loaded anew in any case. The callback may outlive this
    // screen, hence the guarded pointer.
    m_ctx.navigator.pushNamed(kEditRoute, [self](const QVariant &) {
        if (self)
            self->load();
    });
}

void AlleDiensteList::printSelected()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || m_printing)
        return;
    // The rows are copied, so the print job does not depend on what the list shows later.
    QList<RowMap> gewaehlt;
    gewaehlt.reserve(rows.size());
    for (const int row : rows)
        gewaehlt.append(m_model->rowAt(row));
    // Row 0 exists here because at least one row is ticked. Any row would do, as load() asks for
    // the services of one musician.
    const QString nutzerName = text(m_model->rowAt(0), QStringLiteral("NutzerName"));
    // Set before the call, so that the callback clears it correctly even if it runs before
    // printListe() returns.
    m_printing = true;
    updateSelectionBar();
    const QPointer<AlleDiensteList> self(this);
    m_printout.printListe(gewaehlt, nutzerName, this, [self](const PdfDiensteListeService::Ergebnis &ergebnis) {
        if (!self)
            return;
        self->m_printing = false;
        self->updateSelectionBar();
        // Only a failure is reported; any other outcome just makes the button usable again.
        if (ergebnis.status == PdfDiensteListeService::Ergebnis::Status::Fehlgeschlagen)
            self->m_ctx.snackBar.showError(kDruckFehlgeschlagen + ergebnis.fehler);
    });
}

void AlleDiensteList::openMenu(const QModelIndex &index, const QPoint &globalPos)
{
    if (!index.isValid())
        return;
    // The id is kept instead of the index, which may point to another service, or to none, once
    // the menu's event loop has run.
    const qint64 id = m_model->idAt(index.row());
    // On the heap: should the screen close while the menu is open, it takes the menu with it.
    const QPointer<AktionsMenu> menu = new AktionsMenu(this);
    menu->setAccessibleName(QStringLiteral("Aktionen"));
    QAction *bearbeiten = menu->addEntry(QStringLiteral("Diensteinsatz bearbeiten"), QStringLiteral("bearbeiten"),
                                         QStringLiteral("edit"), false);
    QAction *loeschen = menu->addEntry(QStringLiteral("Diensteinsatz löschen ..."), QStringLiteral("loeschen"),
                                       QStringLiteral("delete"), true);
    const QPointer<AlleDiensteList> self(this);
    QAction *chosen = menu->exec(globalPos);
    if (!self || !menu)
        return;
    // The comparison comes before the menu is deleted, while its actions still exist. If the menu
    // was closed without a choice, chosen is null and both are false.
    const bool bearbeitenGewaehlt = chosen == bearbeiten;
    const bool loeschenGewaehlt = chosen == loeschen;
    delete menu.data();
    if (!bearbeitenGewaehlt && !loeschenGewaehlt)
        return;
    // Looks up where the service stands now; if it has left the list meanwhile, the choice has no
    // effect.
    const std::optional<int> row = currentRow(id);
    if (!row)
        return;
    if (bearbeitenGewaehlt)
        editOne(*row);
    else
        deleteOne(*row);
}

void AlleDiensteList::exportKalender()
{
    // The ticked services, else all that the list shows, in the order of their start.
    QList<qint64> ids = selectedIds();
    if (ids.isEmpty()) {
        for (int row = 0; row < m_model->rowCount(); ++row)
            ids.append(m_model->idAt(row));
    }
    if (ids.isEmpty())
        return;
    // A set, because each service of the musician is looked up in it below.
    const QSet<qint64> gewaehlt(ids.cbegin(), ids.cend());
    const std::optional<qint64> benutzer = m_ctx.registry.aktuellerBenutzerProvider().value();
    QList<RowMap> rows;
    // The services are read again through the calendar query, which also determines their order;
    // the ids only select among them.
    for (const RowMap &row : m_ctx.registry.diensteRepositoryProvider().getDiensteFuerKalender(benutzer.value_or(0))) {
        if (gewaehlt.contains(row.value(QStringLiteral("dienste_id")).toLongLong()))
            rows.append(row);
    }
    const QPointer<AlleDiensteList> self(this);
    // Covers building the file as well as saving it, so a missing file dialog or a failed write
    // ends in the same message.
    try {
        const QByteArray bytes = IcalExportService::kalender(rows);
        IFileDialogs *dialogs = m_ctx.registry.platform().fileDialogs;
        if (!dialogs)
            throw std::runtime_error("Kein Dateidialog verfügbar");
        // Without a path nothing was saved, and no message appears.
        const std::optional<QString> path =
            dialogs->saveFile(QStringLiteral("Als Kalender exportieren"), QStringLiteral("dienste.ics"),
                              QStringLiteral("iCalendar-Datei (*.ics)"), bytes);
        // The dialog ran its own event loop: the screen may have closed meanwhile.
        if (self && path)
            m_ctx.snackBar.showMessage(
                rows.size() == 1 ? QStringLiteral("1 Dienst als Kalender gespeichert: ") + *path
                                 : QStringLiteral("%1 Dienste als Kalender gespeichert: ").arg(rows.size()) + *path);
    } catch (...) {
        // The function gets no argument, so the call stays inside the handler, where the caught
        // exception is still the current one.
        const QString failure = currentFailureText();
        if (self)
            m_ctx.snackBar.showError(QStringLiteral("Kalender-Export fehlgeschlagen: ") + failure);
    }
}
