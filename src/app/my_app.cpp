/*
 * Builds the program's window and connects navigation, theme and sign-in around it. The
 * constructor sets up the stack, message host and navigator, and start then pushes the first route
 * and shows the window. From there the navigator calls back into buildRoute, which looks the name
 * up in the route table and hands the new screen a context made of the registry, navigator and
 * message host. Theme changes arrive as a signal from the registry and end in applyTheme.
 */
#include "app/my_app.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPropertyAnimation>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTranslator>
#include <QVBoxLayout>

#include "alle_dienste_list.h"
#include "alle_dienste_seite.h"
#include "app/app_window.h"
#include "app/home_seite.h"
#include "app/navigator.h"
#include "app/theme_style.h"
#include "core/auth_route_guard.h"
#include "core/first_frame.h"
#include "excel_export.h"
#include "pdf_quellfurt_export.h"
#include "providers/owner_propagation.h"
#include "providers/registry.h"
#include "screens/auth/login_seite.h"
#include "screens/auth/register_seite.h"
#include "screens/benutzer/benutzer_add_seite.h"
#include "screens/benutzer/benutzer_seite.h"
#include "screens/benutzer/benutzerverwaltung_seite.h"
#include "screens/dienste/dienst_edit_seite.h"
#include "screens/dienste/excel_verguetung_seite.h"
#include "screens/dienstgeber/dienstgeber_add_seite.h"
#include "screens/dienstgeber/dienstgeber_seite.h"
#include "screens/entgelttabelle/entgelt_tabelle_add_seite.h"
#include "screens/entgelttabelle/entgelt_tabelle_seite.h"
#include "screens/kalender/kalender_seite.h"
#include "screens/settings/datensicherung_seite.h"
#include "screens/settings/einstellungen_seite.h"
#include "screens/setup/setup_wizard_seite.h"
#include "screens/statistik/statistik_seite.h"
#include "screens/ueber_mich_seite.h"
#include "widgets/snack_bar_host.h"
#include "widgets/wheel_guard.h"

namespace {

// Wraps a screen class in a function the table can store; the title is ignored. The screen is
// created without a parent, so the caller of build has to take ownership.
template <typename Screen>
MyApp::RouteSpec plain()
{
    return {QString(), [](ScreenContext ctx, const QString &) -> QWidget * { return new Screen(ctx); }};
}

// A screen that shows the title handed to it by the route table.
template <typename Screen>
MyApp::RouteSpec titled(const QString &title)
{
    return {title, [](ScreenContext ctx, const QString &t) -> QWidget * { return new Screen(ctx, t); }};
}

}  // namespace

// The table is built on the first call and shared afterwards. Adding and editing use the same
// screen class under two names, for example BenutzerAddSeite, and differ here only in the title.
// "/" has no entry, since setHomeFactory supplies that screen.
const QHash<QString, MyApp::RouteSpec> &MyApp::routes()
{
    static const QHash<QString, RouteSpec> table{
        {QStringLiteral("/login"), plain<LoginSeite>()},
        {QStringLiteral("/register"), plain<RegisterSeite>()},
        {QStringLiteral("/setup"), plain<SetupWizardSeite>()},
        {QStringLiteral("/admin/users"), plain<BenutzerverwaltungSeite>()},
        {QStringLiteral("/home"), plain<AlleDiensteSeite>()},
        {QStringLiteral("/goto_ueber_mich"), plain<UeberMichSeite>()},
        {QStringLiteral("/datensicherung"), plain<DatensicherungSeite>()},
        {QStringLiteral("/add_benutzer"), titled<BenutzerAddSeite>(QStringLiteral("Benutzer hinzufügen"))},
        {QStringLiteral("/edit_benutzer"), titled<BenutzerAddSeite>(QStringLiteral("Benutzer bearbeiten"))},
        {QStringLiteral("/goto_benutzer"), titled<BenutzerSeite>(QStringLiteral("Benutzer verwalten"))},
        {QStringLiteral("/add_gemeinde"), titled<DienstgeberAddSeite>(QStringLiteral("Dienstgeber hinzufügen"))},
        {QStringLiteral("/edit_gemeinde"), titled<DienstgeberAddSeite>(QStringLiteral("Dienstgeber bearbeiten"))},
        {QStringLiteral("/goto_gemeinde"), titled<DienstgeberSeite>(QStringLiteral("Dienstgeber verwalten"))},
        {QStringLiteral("/add_entgelttabelle"),
         titled<EntgeltTabelleAddSeite>(QStringLiteral("Entgelt/Vergütung hinzufügen"))},
        {QStringLiteral("/edit_entgelttabelle"),
         titled<EntgeltTabelleAddSeite>(QStringLiteral("Entgelt/Vergütung bearbeiten"))},
        {QStringLiteral("/goto_entgelttabelle"),
         titled<EntgeltTabelleSeite>(QStringLiteral("Entgelt/Vergütung verwalten"))},
        {QStringLiteral("/alle_dienste_list"), plain<AlleDiensteList>()},
        {QStringLiteral("/dienst_edit_seite"), plain<DienstEditSeite>()},
        {QStringLiteral("/goto_excelexport"), plain<ExcelExport>()},
        {QStringLiteral("/excel_verguetung"), plain<ExcelVerguetungSeite>()},
        {QStringLiteral("/goto_pdf_quellfurt_export"), plain<PdfQuellfurtExport>()},
        {QStringLiteral("/statistik"), plain<StatistikSeite>()},
        {QStringLiteral("/einstellungen"), plain<EinstellungenSeite>()},
        {QStringLiteral("/kalender"), plain<KalenderSeite>()},
    };
    return table;
}

void MyApp::installGermanLocale(QApplication &app)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    auto *translator = new QTranslator(&app);
    // Looks for the most specific file first, such as qtbase_de_DE.qm, then qtbase_de.qm. If none
    // loads, Qt's own texts stay untranslated, while dates and numbers still follow the German
    // default set above.
    if (translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

MyApp::MyApp(Registry &registry, QApplication &app, QObject *parent)
    : QObject(parent), m_registry(registry), m_app(app)
{
    // The wheel scrolls the page over drop-downs and spin boxes that do not have the focus, in every
    // screen and dialog.
    app.installEventFilter(new WheelGuard(this));
    // Has no parent, so the destructor must delete it.
    m_window = new AppWindow;
    m_window->setWindowTitle(kWindowTitle);
    m_window->setObjectName(QStringLiteral("appWindow"));
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(m_window);
    layout->addWidget(m_stack);
    m_snackBar = new SnackBarHost(m_window);
    m_navigator = new Navigator(m_stack, this);
    m_navigator->setFactory([this](const QString &name) { return buildRoute(name); });
    m_navigator->setHomeFactory([this] { return new HomeSeite(context()); });

    // The window's only route observer.
    m_guard = new AuthRouteGuard(m_registry, this);
    // Registered before start pushes the first route, so the guard is already in place for "/".
    m_navigator->addObserver(m_guard);

    // The signed-in account decides which rows every data-access object sees.
    OwnerPropagation::install(m_registry);

    auto *back = new QShortcut(QKeySequence::Back, m_window);
    connect(back, &QShortcut::activated, this, [this] { m_navigator->pop(); });

    connect(&m_registry.themeModeProvider(), &SimpleNotifierBase::changed, this, [this] { applyTheme(true); });
    ThemeStyle::loadFonts();
    // No fade here: the window is not shown yet, so there is no old look to fade from.
    applyTheme(false);

    // Starts at 1280 x 800 or whatever fits: an available area of 1366 x 728 gives 1280 x 728.
    // Without a screen the full size is used.
    const QRect available = m_window->screen() ? m_window->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    m_window->resize(qMin(1280, available.width()), qMin(800, available.height()));
    m_window->setMinimumSize(640, 480);
}

MyApp::~MyApp()
{
    // The guard is detached first, so tearing down the screens cannot reach it as a route change.
    // The window goes next, taking the stack and its screens along while the navigator they refer
    // to still exists; children of this object are deleted only afterwards, by the QObject
    // destructor.
    m_navigator->removeObserver(m_guard);
    delete m_window;
}

// Dereferences the navigator and the message host, so it may be called only once the constructor
// has created both.
ScreenContext MyApp::context() const
{
    return ScreenContext{m_registry, *m_navigator, *m_snackBar};
}

QWidget *MyApp::buildRoute(const QString &name)
{
    const auto it = routes().constFind(name);
    // An unknown name gives nullptr rather than an empty screen, so callers must check the result.
    if (it == routes().constEnd())
        return nullptr;
    return it->build(context(), it->title);
}

void MyApp::start()
{
    // The route is pushed before show, so the window has its content when it first appears.
    // windowHandle is read after show because a widget has no native window handle until it has
    // been created.
    m_navigator->pushNamed(Navigator::kHomeRoute);
    m_window->show();
    FirstFrame::releaseAfterFirstFrameOf(m_window->windowHandle());
}

// Reads the mode from the registry itself, so a caller only says whether to fade. The fade also
// needs a visible window; otherwise the new look is applied at once.
void MyApp::applyTheme(bool animate)
{
    const ThemeMode mode = m_registry.themeModeProvider().value();
    QLabel *snapshot = nullptr;
    if (animate && m_window->isVisible()) {
        // Fade from a picture of the old look to the new one.
        snapshot = new QLabel(m_window);
        // Must be taken before ThemeStyle::apply, or the picture would already show the new look.
        // The label is still hidden at this point and so does not appear in its own picture.
        snapshot->setPixmap(m_window->grab());
        snapshot->setGeometry(m_window->rect());
        snapshot->show();
        snapshot->raise();
    }
    m_appliedTheme = mode;
    ThemeStyle::apply(m_app, mode);
    if (snapshot) {
        // The new look is already complete underneath; only the picture above it fades, from
        // opacity 1 to 0.
        auto *effect = new QGraphicsOpacityEffect(snapshot);
        snapshot->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", snapshot);
        fade->setDuration(kThemeAnimationMs);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        // Effect and animation are children of the label, so deleting it removes all three.
        // Without this an invisible label would stay on top of the window after each theme change.
        connect(fade, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
        fade->start();
    }
}
