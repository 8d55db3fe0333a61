#include "alle_dienste_seite.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "app/navigator.h"
#include "controllers/dienst_form_controller.h"
#include "database/daos/benutzer_dao.h"
#include "database/daos/entgelt_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "dialoge/ueberschneidung_frage.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "screens/settings/automatische_update_pruefung.h"
#include "services/master_data/add_entgellt_list.h"
#include "vars_und_consts.h"
#include "widgets/benutzer_dropdown_widget.h"
#include "widgets/dienst_action_buttons_widget.h"
#include "widgets/dienst_form_fields_widget.h"
#include "widgets/drawer_host.h"
#include "widgets/elided_combo_box.h"
#include "widgets/entgelt_dropdown_widget.h"
#include "widgets/gemeinde_dropdown_widget.h"
#include "widgets/icons.h"
#include "widgets/left_drawer.h"
#include "widgets/right_drawer.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

const QString kSetupRoute = QStringLiteral("/setup");
const QString kSetupDismissedPrefix = QStringLiteral("setup_dismissed_");

// Left drawer entries (the sign-in entry after them is handled by the drawer itself).
enum LeftEntry {
    kPersoenlicheDaten = 0,
    kDienststellen = 1,
    kVerguetungstabelle = 2,
    kEinstellungen = 3,
    kInfo = 4,
    kDatensicherung = 5,
    kExcelVerguetung = 6,
    kBenutzerVerwalten = 7,
};

// Right drawer entries; 0 ("Hilfe") cannot be chosen.
enum RightEntry
{
    kExportExcel = 1,
    kDruckenQuellfurt = 2,
    kKalender = 3,
    kStatistik = 4,
};

}  // namespace

AlleDiensteSeite::AlleDiensteSeite(ScreenContext context, QWidget *parent)
    : AlleDiensteSeite(context, std::nullopt, parent)
{
}

AlleDiensteSeite::AlleDiensteSeite(ScreenContext context, const QDate &neuerDienstAm, QWidget *parent)
    : AlleDiensteSeite(context, std::optional<QDate>(neuerDienstAm), parent)
{
}

AlleDiensteSeite::AlleDiensteSeite(ScreenContext context, std::optional<QDate> neuerDienstAm, QWidget *parent)
    : QWidget(parent), m_ctx(context), m_neuerDienstAm(neuerDienstAm)
{
    if (m_neuerDienstAm)
        m_musikerDesKalenders = context.registry.aktuellerBenutzerProvider().value();
    setObjectName(QStringLiteral("screen"));
    Registry &registry = m_ctx.registry;
    m_controller = new DienstFormController(registry.benutzerRepositoryProvider(),
                                            registry.gemeindeRepositoryProvider(), registry.entgeltRepositoryProvider(),
                                            registry.diensteRepositoryProvider(),
                                            registry.einstellungenRepositoryProvider(), registry, this);
    buildUi();

    connect(m_controller, &DienstFormController::changed, this, &AlleDiensteSeite::rebuild);
    // The current musician is written a moment after a list load or reset; the form appears with it.
    connect(&registry.aktuellerBenutzerProvider(), &SimpleNotifierBase::changed, this, &AlleDiensteSeite::rebuild);

    startFullInitialisation();
}

AlleDiensteSeite::~AlleDiensteSeite()
{
    m_controller->dispose();
}

QString AlleDiensteSeite::setupHintText()
{
    return QStringLiteral(
        "\nSobald\n - min. 1 Benutzer,\n - min. 1 Dienstgeber und\n - min. 1 Eintrag in der Vergütungstabelle\n"
        "vorhanden sind, können an dieser Stelle Diensteinsätze erfasst und gespeichert werden.");
}

void AlleDiensteSeite::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(QStringLiteral("Vestra - Dienste"), this);
    outer->addWidget(m_scaffold);

    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackgroundPicture(QStringLiteral(":/assets/icon/kirchen_velmerstadt.png"));
    // The menu sits at the left edge, before the title; Tab reaches it first.
    m_menuButton = bar->addLeadingIconButton(QStringLiteral("menu"), QStringLiteral("Menü"));
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    m_helpButton = bar->addHelpButton(this, QStringLiteral("hauptseite"));
    m_moreButton = bar->addIconButton(QStringLiteral("more"), QStringLiteral("Exporte"),
                                      QStringLiteral("Exporte und Druck"));
    m_moreButton->setObjectName(QStringLiteral("moreButton"));
    connect(m_menuButton, &QToolButton::clicked, this, &AlleDiensteSeite::openLeftDrawer);
    connect(m_moreButton, &QToolButton::clicked, this, &AlleDiensteSeite::openRightDrawer);

    QWidget *column = m_scaffold->contentWidget();
    QVBoxLayout *col = m_scaffold->content();

    m_benutzer = new BenutzerDropdownWidget([this](qint64 id) { chooseBenutzer(id); },
                                            [this] { addMasterData(QStringLiteral("/add_benutzer")); }, column);
    m_gemeinde = new GemeindeDropdownWidget(
        [this](qint64 id) {
            // Kilometres and remark stay as they are: they belong to the pre-selected employer.
            m_controller->gemeindeAuswahl().update(id);
            m_controller->setSelectedGemeindeId(id);
            rebuild();
        },
        [this] { addMasterData(QStringLiteral("/add_gemeinde")); }, column);
    m_entgelt = new EntgeltDropdownWidget(
        [this](qint64 id) {
            m_controller->entgeltAuswahl().update(id);
            m_controller->setSelectedEntgeltId(id);
            rebuild();
        },
        [this] { addMasterData(QStringLiteral("/add_entgelttabelle")); }, [this] { importEntgelte(); }, column);
    col->addWidget(m_benutzer);
    col->addWidget(m_gemeinde);
    col->addWidget(m_entgelt);

    m_setupHint = new QWidget(column);
    m_setupHint->setObjectName(QStringLiteral("setupHint"));
    auto *hintLayout = new QVBoxLayout(m_setupHint);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(16);
    auto *hintText = new QLabel(setupHintText(), m_setupHint);
    hintText->setObjectName(QStringLiteral("setupHintText"));
    hintText->setTextFormat(Qt::PlainText);
    hintText->setWordWrap(true);
    m_setupButton = new QPushButton(QStringLiteral("Einrichtung starten"), m_setupHint);
    m_setupButton->setObjectName(QStringLiteral("einrichtungStarten"));
    hintLayout->addWidget(hintText);
    hintLayout->addWidget(m_setupButton, 0, Qt::AlignLeft);
    connect(m_setupButton, &QPushButton::clicked, this, &AlleDiensteSeite::startSetup);
    col->addSpacing(8);
    col->addWidget(m_setupHint);

    m_fields = new DienstFormFieldsWidget(
        [this](const QDateTime &value) { m_controller->setDienstBeginn(value); },
        [this](const QDateTime &value) { m_controller->setDienstEnde(value); }, m_controller->kmText(),
        m_controller->bemerkungText(), column);
    col->addWidget(m_fields);
    m_buttons = new DienstActionButtonsWidget([this] { reset(); }, [this] { save(); },
                                              [this] {
                                                  open(QStringLiteral("/alle_dienste_list"), [this] {
                                                      m_controller->updateDiensteList();
                                                      rebuild();
                                                  });
                                              },
                                              column);
    // Below the scrolling form, so that saving never needs scrolling on a short window.
    m_scaffold->footerContent()->addWidget(m_buttons);
    col->addStretch(1);
    m_fields->hide();
    m_scaffold->footer()->hide();

    // Through the form from top to bottom: the three choices with their buttons, the set-up hint,
    // the fields, the buttons.
    setTabOrder(m_moreButton, m_benutzer->comboBox());
    setFocusProxy(m_benutzer->comboBox());
    if (m_neuerDienstAm) {
        // Above the calendar the drawers would lead away from the day being filled in.
        m_scaffold->titleBar()->setTitle(QStringLiteral("Neuer Dienst"));
        m_scaffold->titleBar()->setBackVisible(true);
        connect(m_scaffold->titleBar(), &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
        m_menuButton->hide();
        m_moreButton->hide();
    }
    refreshIcons();
}

void AlleDiensteSeite::refreshIcons()
{
    // The title bar redraws its own icons.
    m_setupButton->setIcon(Icons::icon(QStringLiteral("settings"), ThemeColors::current().primary));
}

void AlleDiensteSeite::changeEvent(QEvent *event)
{
    // A musician's settings may switch the theme while the screen is shown: icons and pay-group
    // colours are drawn for a theme and follow it once the new one is in place.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_themeRefreshPending) {
        m_themeRefreshPending = true;
        QTimer::singleShot(0, this, [this] {
            m_themeRefreshPending = false;
            refreshIcons();
            rebuild();
        });
    }
    QWidget::changeEvent(event);
}

void AlleDiensteSeite::rebuild()
{
    if (m_controller->isDisposed())
        return;
    DienstFormController &c = *m_controller;
    m_benutzer->setData(c.benutzerAuswahl().value(), c.benutzerItems());
    m_gemeinde->setData(c.gemeindeAuswahl().value(), c.gemeindeItems());
    m_entgelt->setData(c.entgeltAuswahl().value(), c.entgeltItems());

    const bool ready = c.selectedEntgeltId().has_value() && hasCurrentMusician() && c.selectedGemeindeId().has_value();
    m_setupHint->setVisible(!ready);
    m_fields->setVisible(ready);
    m_scaffold->footer()->setVisible(ready);

    m_fields->setData(c.dienstBeginn(), c.dienstEnde(), c.dienstEndeNutzeStartDatum());
    m_fields->setBeginnError(m_showDateErrors && !c.dienstBeginn() ? QStringLiteral("Dienstbeginn festlegen!")
                                                                   : QString());
    m_fields->setEndeError(m_showDateErrors && !c.dienstEnde()
                               ? QStringLiteral("Irgendwann muss auch einmal Schluss sein😎")
                               : QString());
    m_buttons->setDiensteCount(c.diensteCount());
}

// ---------------------------------------------------------------------------------------------
// Initialisation

void AlleDiensteSeite::startFullInitialisation()
{
    if (m_controller->isDisposed())
        return;
    m_controller->updateBenutzerList();
    m_controller->updateGemeindeList();
    m_controller->updateEntgelteList();

    // The setup wizard is offered to a signed-in account that owns no data at all and has not
    // dismissed it before. Without an account it is never offered from here: the wizard would have
    // to create the account first, and the login screen is the place for that.
    const AuthState &state = m_ctx.registry.authStateProvider().state();
    if (m_neuerDienstAm || !state.user || !state.user->userId) {
        finishInitialisation();
        return;
    }
    const qint64 userId = *state.user->userId;
    Registry &registry = m_ctx.registry;
    int benutzer = 0, gemeinden = 0, entgelte = 0;
    if (state.isAdmin()) {
        benutzer = registry.benutzerDaoProvider().count();
        gemeinden = registry.gemeindeDaoProvider().count();
        entgelte = registry.entgeltDaoProvider().count();
    } else {
        benutzer = registry.benutzerDaoProvider().countForOwner(userId);
        gemeinden = registry.gemeindeDaoProvider().countForOwner(userId);
        entgelte = registry.entgeltDaoProvider().countForOwner(userId);
    }
    if (benutzer > 0 || gemeinden > 0 || entgelte > 0) {
        finishInitialisation();
        return;
    }

    bool dismissed = false;
    if (IPreferenceStore *preferences = registry.platform().preferences) {
        try {
            dismissed = preferences->boolean(kSetupDismissedPrefix + QString::number(userId)).value_or(false);
        } catch (const std::exception &e) {
            qWarning() << "Einstellung der Einrichtung nicht lesbar:" << e.what();
        }
    }
    if (dismissed) {
        finishInitialisation();
        return;
    }
    rebuild();
    // On the next turn: never replace the screen while it is still being built or while the
    // navigator is handing a result back.
    QTimer::singleShot(0, this, &AlleDiensteSeite::redirectToSetup);
}

void AlleDiensteSeite::redirectToSetup()
{
    if (!isOnStack())
        return;
    if (isTopScreen() && m_ctx.navigator.pushReplacementNamed(kSetupRoute))
        return;  // this screen is gone now
    // Without the wizard (not on top any more, or not available) the empty form with its hint is
    // the useful place to be.
    finishInitialisation();
}

void AlleDiensteSeite::finishInitialisation()
{
    if (m_controller->isDisposed())
        return;
    m_controller->loadSettings();
    m_controller->resetAll();
    applyVorbelegung();
    behalteMusiker();
    m_showDateErrors = false;
    rebuild();
    // Not awaited; it shows its answer only while this screen still exists. The form above the
    // calendar leaves the check to the main screen.
    if (!m_neuerDienstAm)
        AutomatischeUpdatePruefung::start(m_ctx, this, m_updateCheckOptions);
}

void AlleDiensteSeite::behalteMusiker()
{
    // The lists pre-select the default musician a moment after loading; the day belongs to the
    // musician whose calendar it is, so that one is chosen again after them.
    if (!m_neuerDienstAm || !m_musikerDesKalenders)
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_controller->isDisposed())
            return;
        for (const DropDownBenutzer &b : m_controller->benutzerItems()) {
            if (b.id == *m_musikerDesKalenders) {
                chooseBenutzer(b.id);
                return;
            }
        }
    });
}

void AlleDiensteSeite::applyVorbelegung()
{
    // The day chosen in the calendar, at the current full hour as a starting point for the time.
    if (m_neuerDienstAm && m_controller->dienstBeginn() == std::nullopt)
        m_controller->setDienstBeginn(QDateTime(*m_neuerDienstAm, QTime(QTime::currentTime().hour(), 0)));
}

// ---------------------------------------------------------------------------------------------
// Form actions

void AlleDiensteSeite::chooseBenutzer(qint64 id)
{
    m_controller->benutzerAuswahl().update(id);
    m_ctx.registry.aktuellerBenutzerProvider().update(id);
    m_controller->updateDiensteList(id);
    // The musician's settings may bring their own theme.
    m_controller->loadSettings();
    rebuild();
}

void AlleDiensteSeite::save()
{
    m_showDateErrors = true;
    rebuild();
    DienstFormController &c = *m_controller;
    const bool valid = BenutzerDropdownWidget::validate(c.benutzerAuswahl().value(), int(c.benutzerItems().size())).isEmpty()
                       && GemeindeDropdownWidget::validate(c.gemeindeAuswahl().value(), int(c.gemeindeItems().size())).isEmpty()
                       && EntgeltDropdownWidget::validate(c.entgeltAuswahl().value(), int(c.entgeltItems().size())).isEmpty()
                       && c.dienstBeginn().has_value() && c.dienstEnde().has_value();
    if (!valid || !c.canAddRecord() || !hasCurrentMusician())
        return;

    // A collision is the musician's call; answering "Abbrechen" keeps the form as it is.
    const std::optional<Dienst> dienst = c.dienstZumSpeichern();
    const QPointer<AlleDiensteSeite> self(this);
    if (!dienst || !ueberschneidungErlaubt(this, m_ctx.registry.diensteRepositoryProvider(), *dienst) || !self)
        return;
    // A failed insert is never announced as saved; the form keeps what was entered.
    if (!m_controller->addRecord()) {
        m_ctx.snackBar.showError(QStringLiteral("Der Diensteinsatz konnte nicht gespeichert werden."));
        return;
    }
    m_controller->updateDiensteList();
    m_controller->resetAll();
    m_showDateErrors = false;
    rebuild();
    m_ctx.snackBar.showMessage(kGespeichert);
    if (m_neuerDienstAm)
        m_ctx.navigator.popScreen(this, true);
}

void AlleDiensteSeite::reset()
{
    m_controller->resetAll();
    applyVorbelegung();
    behalteMusiker();
    m_showDateErrors = false;
    rebuild();
}

void AlleDiensteSeite::importEntgelte()
{
    addEntgelltList(m_ctx.registry.entgeltDaoProvider());
    startFullInitialisation();
}

void AlleDiensteSeite::startSetup()
{
    if (!m_ctx.navigator.pushReplacementNamed(kSetupRoute))
        m_ctx.snackBar.showMessage(kNichtVerfuegbar);
}

void AlleDiensteSeite::addMasterData(const QString &route)
{
    // The form opens empty, for a new record.
    Registry &registry = m_ctx.registry;
    if (route == QStringLiteral("/add_benutzer"))
        registry.editBenutzerItemProvider().update(-1);
    else if (route == QStringLiteral("/add_gemeinde"))
        registry.editGemeindeItemProvider().update(-1);
    else if (route == QStringLiteral("/add_entgelttabelle"))
        registry.editEntgelttabelleItemProvider().update(-1);
    open(route, [this] { startFullInitialisation(); });
}

// ---------------------------------------------------------------------------------------------
// Navigation

void AlleDiensteSeite::open(const QString &route, std::function<void()> onReturn)
{
    const QPointer<AlleDiensteSeite> self(this);
    QWidget *screen = m_ctx.navigator.pushNamed(route, [self, onReturn](const QVariant &) {
        if (self && self->isOnStack() && !self->m_controller->isDisposed() && onReturn)
            onReturn();
    });
    if (!screen)
        m_ctx.snackBar.showMessage(kNichtVerfuegbar);
}

bool AlleDiensteSeite::hasCurrentMusician() const
{
    const std::optional<qint64> &current = m_ctx.registry.aktuellerBenutzerProvider().value();
    return current.has_value() && *current > 0;
}

bool AlleDiensteSeite::isOnStack() const
{
    for (const QWidget *w = this; w; w = w->parentWidget()) {
        if (m_ctx.navigator.contains(w))
            return true;
    }
    return false;
}

bool AlleDiensteSeite::isTopScreen() const
{
    const QWidget *top = m_ctx.navigator.currentScreen();
    return top && (top == this || top->isAncestorOf(this));
}

void AlleDiensteSeite::openLeftDrawer()
{
    if (m_leftHost)
        return;
    const QPointer<AlleDiensteSeite> self(this);
    auto *drawer = new LeftDrawer(
        m_ctx, m_leftDrawerIndex,
        [self](int index) {
            if (self)
                self->onLeftDrawerChosen(index);
        },
        VarsUndConsts::versionBeta());
    // The host gives the focus back to where it was (the menu button) when the drawer closes.
    m_leftHost = DrawerHost::open(this, drawer, Qt::LeftEdge);
}

void AlleDiensteSeite::openRightDrawer()
{
    if (m_rightHost)
        return;
    const QPointer<AlleDiensteSeite> self(this);
    auto *drawer = new RightDrawer(m_rightDrawerIndex, [self](int index) {
        if (self)
            self->onRightDrawerChosen(index);
    });
    m_rightHost = DrawerHost::open(this, drawer, Qt::RightEdge);
}

void AlleDiensteSeite::closeDrawers()
{
    if (m_leftHost)
        m_leftHost->close();
    if (m_rightHost)
        m_rightHost->close();
}

void AlleDiensteSeite::onLeftDrawerChosen(int index)
{
    m_leftDrawerIndex = index;
    rebuild();
    // "Info" leaves the drawer open underneath the about screen, showing the entry now chosen.
    if (m_leftHost) {
        if (index != kInfo)
            m_leftHost->close();
        else if (auto *panel = qobject_cast<DrawerPanel *>(m_leftHost->drawer()))
            panel->setSelectedIndex(index);
    }

    switch (index) {
        case kPersoenlicheDaten:
            open(QStringLiteral("/goto_benutzer"), [this] {
                m_controller->updateBenutzerList();
                rebuild();
            });
            break;
        case kDienststellen:
            open(QStringLiteral("/goto_gemeinde"), [this] {
                m_controller->updateGemeindeList();
                rebuild();
            });
            break;
        case kVerguetungstabelle:
            open(QStringLiteral("/goto_entgelttabelle"), [this] { startFullInitialisation(); });
            break;
        case kEinstellungen:
            open(QStringLiteral("/einstellungen"), [this] {
                m_controller->loadSettings();
                rebuild();
            });
            break;
        case kInfo:
            open(QStringLiteral("/goto_ueber_mich"));
            break;
        case kDatensicherung:
            open(QStringLiteral("/datensicherung"));
            break;
        case kExcelVerguetung:
            if (!hasCurrentMusician()) {
                m_ctx.snackBar.showMessage(kKeineExportDaten);
                return;
            }
            open(QStringLiteral("/excel_verguetung"), [this] { rebuild(); });
            break;
        case kBenutzerVerwalten:
            if (!m_ctx.registry.authStateProvider().state().isAdmin())
                return;
            open(QStringLiteral("/admin/users"));
            break;
        default:
            break;
    }
}

void AlleDiensteSeite::onRightDrawerChosen(int index)
{
    m_rightDrawerIndex = index;
    rebuild();
    if (m_rightHost)
        m_rightHost->close();
    if (index != kExportExcel && index != kDruckenQuellfurt && index != kKalender && index != kStatistik)
        return;
    if (!hasCurrentMusician()) {
        m_ctx.snackBar.showMessage(kKeineExportDaten);
        return;
    }
    const QString route = index == kExportExcel        ? QStringLiteral("/goto_excelexport")
                          : index == kDruckenQuellfurt ? QStringLiteral("/goto_pdf_quellfurt_export")
                          : index == kKalender         ? QStringLiteral("/kalender")
                                                       : QStringLiteral("/statistik");
    open(route, [this] {
        // Services may have been added or changed in the calendar.
        m_controller->updateDiensteList();
        rebuild();
    });
}
