#pragma once

#include <QWidget>
#include <optional>

#include "app/screen_context.h"
#include "screens/setup/setup_mode.h"

class BusyOverlay;
class QKeyEvent;
class QPropertyAnimation;
class QPushButton;
class ScreenScaffold;
class SetupBenutzerPage;
class SetupGemeindePage;
class SetupInfoPage;
class SetupKontoPage;
class SetupPauschalPage;
class TitleBar;
struct AuthState;

// The first-run setup (route "/setup"): an account if nobody is signed in, then one musician, one
// employer and the pay table. Every way out remembers for the signed-in account that it has seen
// the wizard, so the main screen does not open it again on its own.
class SetupWizardSeite : public QWidget
{
    Q_OBJECT
public:
    // What the step counter shows, after the account page is taken into account.
    enum class Page
    {
        Konto,
        Begruessung,
        Benutzer,
        Gemeinde,
        Entgelte,
        Pauschal,
        Fertig
    };

    static constexpr int kScrollDurationMs = 300;
    static inline const QString kDismissedKeyPrefix = QStringLiteral("setup_dismissed_");

    explicit SetupWizardSeite(ScreenContext ctx, QWidget *parent = nullptr);

    int stepCounter() const { return m_counter; }
    bool hasAuthStep() const;
    int authOffset() const { return hasAuthStep() ? 1 : 0; }
    std::optional<SetupMode> mode() const { return m_mode; }
    Page currentPage() const;
    QString stepTitle() const;

    TitleBar *titleBar() const;
    QPushButton *cancelButton() const { return m_cancel; }
    SetupKontoPage *kontoPage() const { return m_konto; }
    SetupInfoPage *begruessungPage() const { return m_begruessung; }
    SetupBenutzerPage *benutzerPage() const { return m_benutzer; }
    SetupGemeindePage *gemeindePage() const { return m_gemeinde; }
    SetupInfoPage *entgeltePage() const { return m_entgelte; }
    SetupPauschalPage *pauschalPage() const { return m_pauschal; }
    SetupInfoPage *fertigPage() const { return m_fertig; }
    QWidget *pageWidget(Page page) const;
    // The running (or last) scroll back to the top of the form after a failed validation.
    QPropertyAnimation *scrollAnimation() const { return m_scrollAnimation; }

    void goToStep(int counter);
    // The system back action: leaves the wizard on the first step, else goes one step back.
    void goBack();
    // Leaves the wizard for the main screen.
    void finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showCurrentPage();
    QWidget *firstFieldOf(Page page) const;
    void onAuthState(const AuthState &state);
    void submitKonto();
    void submitBenutzer();
    void submitGemeinde();
    void importEntgelte();
    void submitPauschal();
    void forward();
    void failedValidation(QWidget *firstInvalid);
    void scrollToTop(QWidget *firstInvalid);
    void storeDismissal();
    bool isBackKey(const QKeyEvent *event) const;

    ScreenContext m_ctx;
    ScreenScaffold *m_scaffold;
    QPushButton *m_cancel;
    SetupKontoPage *m_konto;
    SetupInfoPage *m_begruessung;
    SetupBenutzerPage *m_benutzer;
    SetupGemeindePage *m_gemeinde;
    SetupInfoPage *m_entgelte;
    SetupPauschalPage *m_pauschal;
    SetupInfoPage *m_fertig;
    BusyOverlay *m_overlay;
    QPropertyAnimation *m_scrollAnimation;

    int m_counter = 0;
    std::optional<SetupMode> m_mode;
    bool m_registering = false;
    bool m_finished = false;
    std::optional<Page> m_shownPage;
};
