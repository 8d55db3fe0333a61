#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/screen_context.h"
#include "services/update/update_service.h"

class BenutzerDropdownWidget;
class DienstActionButtonsWidget;
class DienstFormController;
class DienstFormFieldsWidget;
class DrawerHost;
class EntgeltDropdownWidget;
class GemeindeDropdownWidget;
class QPushButton;
class QToolButton;
class ScreenScaffold;

// The main screen once somebody is signed in: the form on which a musician records one service
// (Diensteinsatz) at a time, and the hub from which the drawers lead to every other screen. All entry
// logic lives in the DienstFormController; the screen creates it, shows its state and forwards what
// the user does.
class AlleDiensteSeite : public QWidget
{
    Q_OBJECT
public:
    explicit AlleDiensteSeite(ScreenContext context, QWidget *parent = nullptr);
    // The form alone, opened above the calendar for a new service on the given day: "Dienstbeginn"
    // holds that date, a back arrow leads back, and a saved service closes the screen.
    AlleDiensteSeite(ScreenContext context, const QDate &neuerDienstAm, QWidget *parent = nullptr);
    ~AlleDiensteSeite() override;

    static inline const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist noch nicht verfügbar.");
    static inline const QString kKeineExportDaten = QStringLiteral("Es sind keine Daten für den Export verfügbar!");
    static inline const QString kGespeichert = QStringLiteral("Diensteinsatz wurde gespeichert");
    static QString setupHintText();

    // Loads the three lists and decides between the setup wizard and the form (see the .cpp).
    void startFullInitialisation();
    // Bounds the automatic update check of later initialisations (tests trust their local server).
    void setUpdateCheckOptions(const UpdateService::Options &options) { m_updateCheckOptions = options; }

    // What a drawer entry leads to; also what the drawers call.
    void onLeftDrawerChosen(int index);
    void onRightDrawerChosen(int index);
    void openLeftDrawer();
    void openRightDrawer();
    int leftDrawerIndex() const { return m_leftDrawerIndex; }
    int rightDrawerIndex() const { return m_rightDrawerIndex; }

    DienstFormController &controller() const { return *m_controller; }
    BenutzerDropdownWidget *benutzerDropdown() const { return m_benutzer; }
    GemeindeDropdownWidget *gemeindeDropdown() const { return m_gemeinde; }
    EntgeltDropdownWidget *entgeltDropdown() const { return m_entgelt; }
    DienstFormFieldsWidget *formFields() const { return m_fields; }
    DienstActionButtonsWidget *actionButtons() const { return m_buttons; }
    QWidget *setupHint() const { return m_setupHint; }

protected:
    void changeEvent(QEvent *event) override;

private:
    AlleDiensteSeite(ScreenContext context, std::optional<QDate> neuerDienstAm, QWidget *parent);
    void buildUi();
    void applyVorbelegung();
    void behalteMusiker();
    void rebuild();
    void refreshIcons();
    void finishInitialisation();
    void redirectToSetup();
    void save();
    void reset();
    void chooseBenutzer(qint64 id);
    void importEntgelte();
    void startSetup();
    void addMasterData(const QString &route);
    // Opens a route above this screen; onReturn runs when it closes, if this screen still exists.
    // A route that does not exist yet shows a message instead of an empty screen.
    void open(const QString &route, std::function<void()> onReturn = {});
    bool hasCurrentMusician() const;
    bool isOnStack() const;
    bool isTopScreen() const;
    void closeDrawers();

    ScreenContext m_ctx;
    std::optional<QDate> m_neuerDienstAm;
    std::optional<qint64> m_musikerDesKalenders;
    DienstFormController *m_controller;
    ScreenScaffold *m_scaffold = nullptr;
    QToolButton *m_menuButton = nullptr;
    QToolButton *m_helpButton = nullptr;
    QToolButton *m_moreButton = nullptr;
    BenutzerDropdownWidget *m_benutzer = nullptr;
    GemeindeDropdownWidget *m_gemeinde = nullptr;
    EntgeltDropdownWidget *m_entgelt = nullptr;
    QWidget *m_setupHint = nullptr;
    QPushButton *m_setupButton = nullptr;
    DienstFormFieldsWidget *m_fields = nullptr;
    DienstActionButtonsWidget *m_buttons = nullptr;
    QPointer<DrawerHost> m_leftHost;
    QPointer<DrawerHost> m_rightHost;
    int m_leftDrawerIndex = 0;
    int m_rightDrawerIndex = 0;
    // The date messages appear only after "Speichern" was pressed, until the next reset.
    bool m_showDateErrors = false;
    bool m_themeRefreshPending = false;
    UpdateService::Options m_updateCheckOptions;
};
