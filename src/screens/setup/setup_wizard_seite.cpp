/*
 * Leads through the first setup as a row of pages in one scroll area, of which one is visible at a
 * time. A single counter holds the position; currentPage() turns it into a page, depending on
 * whether somebody is signed in, and showCurrentPage() brings the widgets in line with it. The
 * submit methods share one path: validate, store, then goToStep(), and on failure the page stays.
 * Leaving runs through finish(), which stores the dismissal and opens the main screen, or through
 * the account page's login button. While an account is being created, m_registering blocks moving,
 * leaving and a second submit.
 */
#include "screens/setup/setup_wizard_seite.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "core/future_watch.h"
#include "database/daos/entgelt_dao.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "screens/setup/setup_benutzer_page.h"
#include "screens/setup/setup_gemeinde_page.h"
#include "screens/setup/setup_info_page.h"
#include "screens/setup/setup_konto_page.h"
#include "screens/setup/setup_pauschal_page.h"
#include "screens/setup/setup_tinted_button.h"
#include "services/master_data/add_entgellt_list.h"
#include "widgets/busy_overlay.h"
#include "widgets/form_field.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

const QString kSaveFailed = QStringLiteral("Speichern fehlgeschlagen.");

// The new row is stored with its default mark; the mark then leaves the account's other rows. The
// row and its mark are stored either way, so a failure of that second step only leaves an older
// mark standing beside it.
void keepOnlyDefault(bool done)
{
    if (!done)
        qWarning() << "Andere Standardmarkierung nicht aufgehoben";
}

// The short pay table stored when the ready-made one cannot be imported.
QList<Entgelt> fallbackEntgelte()
{
    auto row = [](const char *gruppe, const char *art, double faktor, int isDefault) {
        Entgelt e;
        e.gruppe = QString::fromUtf8(gruppe);
        e.artDesDienstes = QString::fromUtf8(art);
        e.stundenFaktor = faktor;
        e.entgeltDefault = isDefault;
        return e;
    };
    // Exactly one row, the B entry without Abendmahl at 2.5, carries the default mark. Keep it
    // that way when editing the table: importEntgelte() does not call setDefault() afterwards.
    return {
        row("A", "Hauptgottesdienst mit Abendmahl", 3.0, 0),
        row("A", "Hauptgottesdienst mit Taufe", 3.0, 0),
        row("B", "Hauptgottesdienst ohne Abendmahl", 2.5, 1),
        row("B", "Abendmahlsgottesdienst mit Beichte", 2.5, 0),
        row("C", "Predigtgottesdienst", 2.0, 0),
        row("C", "Tageszeitengottesdienst", 2.0, 0),
        row("C", "Kinder- und Schulgottesdienst", 2.0, 0),
        row("D", "Taufe bis 30 Min.", 1.5, 0),
        row("D", "Trauung bis 30 Min.", 1.5, 0),
        row("D", "Beerdigung bis 30 Min.", 1.5, 0),
        row("I", "Instrumentalchorleitung mind. 60 Min.", 2.0, 0),
        row("V", "Vokalchorleitung mind. 60 Min.", 2.5, 0),
        row("M", "MAV Arbeitszeit", 1.0, 0),
    };
}

}  // namespace

// All pages are built once here and afterwards only hidden and shown, so going back and forth
// meets the same widgets. The order matters at the end: showCurrentPage() uses the pages, the
// cancel button and the scroll animation, so it runs last.
SetupWizardSeite::SetupWizardSeite(ScreenContext ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(QString(), this);
    outer->addWidget(m_scaffold);

    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackVisible(true);
    connect(bar, &TitleBar::backRequested, this, &SetupWizardSeite::goBack);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), bar);
    m_cancel->setProperty("role", QStringLiteral("text"));
    m_cancel->setAutoDefault(true);
    bar->addTrailingWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &SetupWizardSeite::finish);

    QVBoxLayout *col = m_scaffold->content();

    m_konto = new SetupKontoPage(this);
    connect(m_konto, &SetupKontoPage::submitRequested, this, &SetupWizardSeite::submitKonto);
    // The login replaces the current screen, so it may only run while the wizard is that screen,
    // and not while an account is being created.
    connect(m_konto, &SetupKontoPage::loginRequested, this, [this] {
        if (!m_registering && m_ctx.navigator.currentScreen() == this)
            m_ctx.navigator.pushReplacementNamed(QStringLiteral("/login"));
    });

    // The info pages get their icon colour as a function of the theme colours instead of one fixed
    // colour.
    auto primary = [](const ThemeColors &c) { return c.primary; };
    auto save = [](const ThemeColors &c) { return c.save; };

    m_begruessung = new SetupInfoPage(QStringLiteral("piano"), primary, QStringLiteral("Klavier"),
                                      QStringLiteral("Willkommen bei Vestra-Dienste"),
                                      QStringLiteral("Es wurden noch keine Daten in der Datenbank gefunden.\n"
                                                     "Bitte richten Sie die App ein, um loszulegen."),
                                      this);
    QPushButton *kurz = m_begruessung->addButton(
        new SetupTintedButton(QStringLiteral("Kurzfassung – nur notwendige Daten"), SetupTintedButton::Tint::Save));
    QPushButton *lang = m_begruessung->addButton(
        new SetupTintedButton(QStringLiteral("Langfassung – alle Daten abfragen"), SetupTintedButton::Tint::Primary));
    QPushButton *spaeter = m_begruessung->addTextButton(QStringLiteral("Später einrichten"));
    // The mode has to be set before the step changes, because showCurrentPage() reads it to give
    // the two form pages their short or long form.
    connect(kurz, &QPushButton::clicked, this, [this] {
        m_mode = SetupMode::kurz;
        goToStep(1);
    });
    connect(lang, &QPushButton::clicked, this, [this] {
        m_mode = SetupMode::lang;
        goToStep(1);
    });
    connect(spaeter, &QPushButton::clicked, this, &SetupWizardSeite::finish);

    m_benutzer = new SetupBenutzerPage(this);
    connect(m_benutzer, &SetupBenutzerPage::backRequested, this, [this] { goToStep(0); });
    connect(m_benutzer, &SetupBenutzerPage::nextRequested, this, &SetupWizardSeite::submitBenutzer);

    m_gemeinde = new SetupGemeindePage(this);
    connect(m_gemeinde, &SetupGemeindePage::backRequested, this, [this] { goToStep(1); });
    connect(m_gemeinde, &SetupGemeindePage::nextRequested, this, &SetupWizardSeite::submitGemeinde);

    m_entgelte = new SetupInfoPage(QString(), {}, QString(), QStringLiteral("Entgelte / Vergütungen"),
                                   QStringLiteral("Wie möchten Sie die Vergütungssätze einrichten?"), this);
    QPushButton *pauschal = m_entgelte->addButton(
        new SetupTintedButton(QStringLiteral("Ein Pauschalentgelt festlegen"), SetupTintedButton::Tint::Orange));
    QPushButton *importieren = m_entgelte->addButton(
        new SetupTintedButton(QStringLiteral("Fertige Entgelttabelle importieren"), SetupTintedButton::Tint::Teal));
    QPushButton *entgelteZurueck = m_entgelte->addTextButton(QStringLiteral("Zurück"));
    connect(pauschal, &QPushButton::clicked, this, [this] { goToStep(4); });
    connect(importieren, &QPushButton::clicked, this, &SetupWizardSeite::importEntgelte);
    connect(entgelteZurueck, &QPushButton::clicked, this, [this] { goToStep(2); });

    m_pauschal = new SetupPauschalPage(this);
    connect(m_pauschal, &SetupPauschalPage::backRequested, this, [this] { goToStep(3); });
    connect(m_pauschal, &SetupPauschalPage::finishRequested, this, &SetupWizardSeite::submitPauschal);

    m_fertig = new SetupInfoPage(
        QStringLiteral("check_circle"), save, QStringLiteral("Häkchen"), QStringLiteral("Einrichtung abgeschlossen!"),
        QStringLiteral("Die grundlegenden Daten wurden angelegt.\nSie können nun mit der Verwaltung der Dienste "
                       "beginnen.\n\nWeitere Benutzer, Gemeinden und Entgelte können jederzeit über die "
                       "entsprechenden Menüs ergänzt werden."),
        this);
    QPushButton *home = m_fertig->addButton(new SetupTintedButton(
        QStringLiteral("Zur Hauptseite"), SetupTintedButton::Tint::Save, nullptr, QStringLiteral("home")));
    connect(home, &QPushButton::clicked, this, &SetupWizardSeite::finish);

    // The casts give the list one common element type, which the different page classes would not
    // yield on their own. Every page starts hidden, and showCurrentPage() then shows the one that
    // fits the counter.
    for (QWidget *page :
         {static_cast<QWidget *>(m_konto), static_cast<QWidget *>(m_begruessung), static_cast<QWidget *>(m_benutzer),
          static_cast<QWidget *>(m_gemeinde), static_cast<QWidget *>(m_entgelte), static_cast<QWidget *>(m_pauschal),
          static_cast<QWidget *>(m_fertig)}) {
        page->hide();
        col->addWidget(page);
    }
    // Takes up the spare height below the pages, so that a short page sits at the top.
    col->addStretch(1);

    m_scrollAnimation = new QPropertyAnimation(m_scaffold->scrollArea()->verticalScrollBar(), "value", this);
    m_scrollAnimation->setDuration(kScrollDurationMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::InOutQuad);

    // Created after the scaffold and as its sibling, so it lies above the scaffold when it is
    // shown.
    m_overlay = new BusyOverlay(QStringLiteral("Registrierung wird durchgeführt..."), this);

    AuthNotifier &auth = m_ctx.registry.authStateProvider();
    connect(&auth, &AuthNotifier::stateChanged, this, &SetupWizardSeite::onAuthState);

    // The back keys must reach the wizard whatever field has the focus: the window's own back
    // shortcut would close the screen instead of going one step back.
    qApp->installEventFilter(this);

    showCurrentPage();
}

// Asked afresh each time and not stored: a sign-in or sign-out changes at once which page the same
// counter value stands for.
bool SetupWizardSeite::hasAuthStep() const
{
    return !m_ctx.registry.authStateProvider().state().user.has_value();
}

// The counter includes the account page only while nobody is signed in. Signed out, 0 is Konto, 1
// Begruessung, 2 Benutzer and 6 Fertig; signed in, 0 is Begruessung, 1 Benutzer and 5 Fertig. The
// sum relies on the order of the Page values from Begruessung to Fertig, and the bound of 5 is the
// distance between those two.
SetupWizardSeite::Page SetupWizardSeite::currentPage() const
{
    if (hasAuthStep() && m_counter == 0)
        return Page::Konto;
    const int page = qBound(0, m_counter - authOffset(), 5);
    return static_cast<Page>(static_cast<int>(Page::Begruessung) + page);
}

QString SetupWizardSeite::stepTitle() const
{
    switch (currentPage()) {
        case Page::Konto:
            return QStringLiteral("Konto einrichten");
        case Page::Begruessung:
            return QStringLiteral("Begrüßung");
        case Page::Benutzer:
            return QStringLiteral("Benutzer einrichten");
        case Page::Gemeinde:
            return QStringLiteral("Gemeinde einrichten");
        case Page::Entgelte:
            return QStringLiteral("Entgelte");
        case Page::Pauschal:
            return QStringLiteral("Pauschalentgelt");
        case Page::Fertig:
            return QStringLiteral("Fertig");
    }
    return QString();
}

TitleBar *SetupWizardSeite::titleBar() const
{
    return m_scaffold->titleBar();
}

// Covers every Page value, and callers use the result without a null check. A new page needs a
// case here and in stepTitle(), and an entry in the list in showCurrentPage().
QWidget *SetupWizardSeite::pageWidget(Page page) const
{
    switch (page) {
        case Page::Konto:
            return m_konto;
        case Page::Begruessung:
            return m_begruessung;
        case Page::Benutzer:
            return m_benutzer;
        case Page::Gemeinde:
            return m_gemeinde;
        case Page::Entgelte:
            return m_entgelte;
        case Page::Pauschal:
            return m_pauschal;
        case Page::Fertig:
            return m_fertig;
    }
    return nullptr;
}

// Negative steps become 0. There is no upper limit here; currentPage() limits what a larger
// counter shows.
void SetupWizardSeite::goToStep(int counter)
{
    m_counter = qMax(0, counter);
    showCurrentPage();
}

// Runs after each step and also after a change of the sign-in state. Title, cancel button and form
// length are set every time, since they can change while the page stays the same. The rest is
// skipped for an unchanged page, so a repeated call neither scrolls nor takes the focus from the
// field in use.
void SetupWizardSeite::showCurrentPage()
{
    const Page page = currentPage();
    titleBar()->setTitle(QStringLiteral("Einrichtung – ") + stepTitle());
    // For a signed-in account these are the steps from Benutzer to Pauschal. The first and the
    // last page have buttons of their own that lead to finish().
    m_cancel->setVisible(m_counter >= 1 && m_counter <= 4);
    // Before a choice is made m_mode is empty, which compares unequal to lang, so the forms are
    // short.
    const bool lang = m_mode == SetupMode::lang;
    m_benutzer->setLangform(lang);
    m_gemeinde->setLangform(lang);
    if (m_shownPage == page)
        return;
    m_shownPage = page;

    QWidget *shown = pageWidget(page);
    for (Page p : {Page::Konto, Page::Begruessung, Page::Benutzer, Page::Gemeinde, Page::Entgelte, Page::Pauschal,
                   Page::Fertig}) {
        QWidget *w = pageWidget(p);
        if (w != shown)
            w->hide();
    }
    // Shown only after the others are hidden, so two pages never stand in the column together.
    shown->show();

    // Each page starts at its top, and the keyboard is in its first field.
    m_scrollAnimation->stop();
    // Needs the animation stopped first: a scroll still running from a failed validation would go
    // on moving the bar.
    m_scaffold->scrollArea()->verticalScrollBar()->setValue(0);
    if (QWidget *first = firstFieldOf(page)) {
        // With the proxy, focus given to the wizard as a whole also lands in this field.
        setFocusProxy(first);
        first->setFocus(Qt::OtherFocusReason);
    }
}

// The default branch serves Begruessung, Entgelte and Fertig, which are all SetupInfoPage. The
// cast is unchecked, so a new page of another class needs its own case.
QWidget *SetupWizardSeite::firstFieldOf(Page page) const
{
    switch (page) {
        case Page::Konto:
            return m_konto->firstField();
        case Page::Benutzer:
            return m_benutzer->firstField();
        case Page::Gemeinde:
            return m_gemeinde->firstField();
        case Page::Pauschal:
            return m_pauschal->firstField();
        default:
            return static_cast<SetupInfoPage *>(pageWidget(page))->firstField();
    }
}

void SetupWizardSeite::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // When the wizard replaces another screen, the focus falls to whatever comes first in the
    // window; the keyboard belongs in the page, after the navigator has settled.
    QTimer::singleShot(0, this, [this] {
        QWidget *page = pageWidget(currentPage());
        // Focus that is already inside the page is left alone, so a field chosen in the meantime
        // keeps it. If no widget has the focus, that counts as outside.
        if (isVisible() && !page->isAncestorOf(QApplication::focusWidget())) {
            if (QWidget *first = firstFieldOf(currentPage()))
                first->setFocus(Qt::OtherFocusReason);
        }
    });
}

// During a registration the counter is still 0, and a user appearing in the state would by itself
// turn page 0 from Konto into Begruessung. submitKonto() therefore updates the page itself when
// its result arrives.
void SetupWizardSeite::onAuthState(const AuthState &)
{
    // While the account is being created the page changes once the result is in, not in between.
    if (!m_registering)
        showCurrentPage();
}

// Used by all form pages after validate() returned false. Without a field to point at, the form
// still scrolls to the top and the focus stays where it is.
void SetupWizardSeite::failedValidation(QWidget *firstInvalid)
{
    scrollToTop(firstInvalid);
    if (firstInvalid)
        firstInvalid->setFocus(Qt::OtherFocusReason);
}

void SetupWizardSeite::scrollToTop(QWidget *firstInvalid)
{
    QScrollArea *area = m_scaffold->scrollArea();
    QScrollBar *bar = area->verticalScrollBar();
    // A scroll still running from the last attempt would keep moving the bar, and the start value
    // read below would be out of date at once.
    m_scrollAnimation->stop();
    // Back to the top of the form, where the required fields are. A message further down (the exam
    // date of the long form) would be out of sight from there, so the form stops where it shows.
    int target = 0;
    if (firstInvalid && area->widget()) {
        // The messages just shown take room: measure the form as it will be drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Positions are measured in the scrolled content, not in the visible part. In a viewport
        // 600 high, a field from 700 to 760 ends too low, so the target is 676, which leaves 24
        // pixels above it, or the bar's maximum if that is smaller. A field that ends at 400 is
        // visible from the top, so the target stays 0.
        const int top = firstInvalid->mapTo(area->widget(), QPoint(0, 0)).y();
        const int bottom = top + firstInvalid->sizeHint().height();
        if (bottom > area->viewport()->height())
            target = qMin(bar->maximum(), qMax(0, top - 24));
    }
    if (bar->value() == target)
        return;
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

// Reached from the page's button and from Enter through forward(). The first check drops a second
// request while one is running, and any request that arrives when another page is showing.
void SetupWizardSeite::submitKonto()
{
    if (m_registering || currentPage() != Page::Konto)
        return;
    AuthNotifier &auth = m_ctx.registry.authStateProvider();
    if (auth.state().user) {
        goToStep(1);
        return;
    }
    if (!m_konto->validate()) {
        failedValidation(m_konto->firstInvalidField());
        return;
    }
    // Set before the call, so that a state change during the registration already finds it and
    // onAuthState() leaves the page alone.
    m_registering = true;
    m_konto->setBusy(true);
    m_overlay->setActive(true);
    // Name and e-mail lose spaces at their ends; the password is passed on exactly as typed. The
    // result holds a message on failure and is empty on success.
    whenFinished(auth.registerAccount(m_konto->emailField()->text().trimmed(), m_konto->passwordField()->text(),
                                      m_konto->nameField()->text().trimmed()),
                 this, [this](const std::optional<QString> &failure) {
                     // Cleared first in either case, because goBack(), finish() and onAuthState()
                     // do nothing while it is set.
                     m_registering = false;
                     m_overlay->setActive(false);
                     m_konto->setBusy(false);
                     if (failure) {
                         // Usually an installation that has accounts already: the page offers the login.
                         m_ctx.snackBar.showError(*failure);
                         // Catches up on state changes that onAuthState() skipped during the
                         // registration.
                         showCurrentPage();
                         m_konto->loginButton()->setFocus(Qt::OtherFocusReason);
                         return;
                     }
                     // The page is only hidden afterwards, not deleted, so the password is taken
                     // out of its field here.
                     m_konto->passwordField()->setText(QString());
                     goToStep(1);
                 });
}

void SetupWizardSeite::submitBenutzer()
{
    if (!m_benutzer->validate()) {
        failedValidation(m_benutzer->firstInvalidField());
        return;
    }
    // The row must exist before it can become the default, as setDefault() needs its id. A
    // negative id means that nothing was stored; the page then stays open for another try.
    const qint64 id = m_ctx.registry.benutzerRepositoryProvider().insert(m_benutzer->benutzer());
    if (id < 0) {
        m_ctx.snackBar.showError(kSaveFailed);
        return;
    }
    keepOnlyDefault(m_ctx.registry.benutzerRepositoryProvider().setDefault(id, true));
    goToStep(2);
}

// Same path as submitBenutzer(), for the employer: a failed insert keeps the page open, while a
// failed setDefault() is only logged and the wizard goes on.
void SetupWizardSeite::submitGemeinde()
{
    if (!m_gemeinde->validate()) {
        failedValidation(m_gemeinde->firstInvalidField());
        return;
    }
    const qint64 id = m_ctx.registry.gemeindeRepositoryProvider().insert(m_gemeinde->gemeinde());
    if (id < 0) {
        m_ctx.snackBar.showError(kSaveFailed);
        return;
    }
    keepOnlyDefault(m_ctx.registry.gemeindeRepositoryProvider().setDefault(id, true));
    goToStep(3);
}

void SetupWizardSeite::importEntgelte()
{
    EntgeltDao &dao = m_ctx.registry.entgeltDaoProvider();
    // Each table is stored all or nothing, so a second press never stores an entry twice: the
    // ready-made table, else the short one; only if neither can be stored does the page stay.
    if (!addEntgelltListAllOrNone(dao) && !dao.insertAllOrNone(fallbackEntgelte())) {
        m_ctx.snackBar.showError(kSaveFailed);
        return;
    }
    // For a signed-in account step 5 is Fertig: the import jumps over Pauschal, step 4.
    goToStep(5);
}

void SetupWizardSeite::submitPauschal()
{
    if (!m_pauschal->validate()) {
        failedValidation(m_pauschal->firstInvalidField());
        return;
    }
    // The entry from the page already carries the default mark; setDefault() then follows for the
    // other rows of the table.
    const qint64 id = m_ctx.registry.entgeltRepositoryProvider().insert(m_pauschal->entgelt());
    if (id < 0) {
        m_ctx.snackBar.showError(kSaveFailed);
        return;
    }
    keepOnlyDefault(m_ctx.registry.entgeltRepositoryProvider().setDefault(id, true));
    goToStep(5);
}

// Enter stands for the forward button only on pages that have a single one. On the info pages it
// does nothing here, because their buttons offer a choice or lead out of the wizard.
void SetupWizardSeite::forward()
{
    switch (currentPage()) {
        case Page::Konto:
            submitKonto();
            break;
        case Page::Benutzer:
            submitBenutzer();
            break;
        case Page::Gemeinde:
            submitGemeinde();
            break;
        case Page::Pauschal:
            submitPauschal();
            break;
        default:
            break;
    }
}

// On step 0 this leaves the wizard, with the dismissal stored as for every call of finish().
// Otherwise only the counter changes, for example from Gemeinde, 2, to Benutzer, 1, when signed
// in; rows already stored stay stored.
void SetupWizardSeite::goBack()
{
    if (m_registering || m_finished)
        return;
    if (m_counter == 0)
        finish();
    else
        goToStep(m_counter - 1);
}

// The key holds the account's id, so the account with id 7 gets setup_dismissed_7 and others are
// not affected. Without a signed-in user, an id or a preferences store, nothing is written.
void SetupWizardSeite::storeDismissal()
{
    const AuthState &state = m_ctx.registry.authStateProvider().state();
    if (!state.user || !state.user->userId || !m_ctx.registry.platform().preferences)
        return;
    // An exception ends here with a log line and a message, so that finish() still goes on to the
    // main screen.
    try {
        m_ctx.registry.platform().preferences->setBool(kDismissedKeyPrefix + QString::number(*state.user->userId),
                                                       true);
    } catch (const std::exception &e) {
        qWarning() << "Einrichtung nicht als erledigt gespeichert:" << e.what();
        m_ctx.snackBar.showError(QStringLiteral("Einstellung konnte nicht gespeichert werden."));
    }
}

void SetupWizardSeite::finish()
{
    if (m_finished || m_registering)
        return;
    // Set before anything else happens, so a second click or a back key during the change of
    // screen neither stores nor navigates again.
    m_finished = true;
    storeDismissal();
    // Replaces the screen only if the wizard is still the current one; otherwise another screen
    // would be replaced.
    if (m_ctx.navigator.currentScreen() == this)
        m_ctx.navigator.pushReplacementNamed(QStringLiteral("/home"));
}

// Escape counts only without modifiers, so combinations such as Shift+Escape keep their own
// meaning.
bool SetupWizardSeite::isBackKey(const QKeyEvent *event) const
{
    return event->matches(QKeySequence::Back) ||
           (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier);
}

// Installed on the application, so it sees the events of every object and must pick out its own.
// Key events also pass through window objects that are not widgets; the cast gives null for those
// and they pass on. isAncestorOf() ends at the window's border, so a separate dialog keeps its own
// Escape.
bool SetupWizardSeite::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (widget && (widget == this || isAncestorOf(widget)) && isVisible() && isBackKey(key)) {
            key->accept();
            // The override only claims the key from the window's shortcut; the press acts.
            if (type == QEvent::KeyPress)
                goBack();
            // The key is used up even when goBack() does nothing, as during a registration;
            // otherwise the window's shortcut could still close the screen.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Only keys that the focused widget did not use arrive here. A multi-line text area keeps Enter
// for a new line and an auto-default button clicks itself, so neither triggers forward().
void SetupWizardSeite::keyPressEvent(QKeyEvent *event)
{
    // Enter in a field of a form page: what the page's forward button does, validation first.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_registering) {
        event->accept();
        forward();
        return;
    }
    QWidget::keyPressEvent(event);
}
