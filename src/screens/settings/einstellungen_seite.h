#pragma once

#include <QString>
#include <QWidget>

#include "app/screen_context.h"
#include "providers/theme_mode.h"
#include "services/settings/einstellungen_service.h"
#include "services/update/update_service.h"

class BusyButton;
class FormField;
class OptionRow;
class QButtonGroup;
class QLabel;
class QPushButton;
class ScreenScaffold;

// The settings of the current musician: colour scheme, the kilometre range of the exports, whether a
// new Dienst proposes its end date from its start, and how the program looks for updates. Choices
// change only what the screen shows; "Speichern" stores them and switches the theme at once.
// Opening and saving are the EinstellungenService's; the screen shows the values and the messages.
class EinstellungenSeite : public QWidget
{
    Q_OBJECT
public:
    explicit EinstellungenSeite(ScreenContext context, QWidget *parent = nullptr);

    static inline const QString kGespeichert = QStringLiteral("Einstellungen gespeichert");
    static inline const QString kNichtGespeichert = QStringLiteral("Einstellungen konnten nicht gespeichert werden: ");
    static inline const QString kUngueltigeUpdateUrl = QStringLiteral("Ungültige Update-URL");
    static inline const QString kUngueltigeUrl = QStringLiteral("Ungültige URL");
    static inline const QString kNurHttps = QStringLiteral("Nur HTTPS-URLs sind erlaubt");
    static inline const QString kUrlEingeben = QStringLiteral("Bitte eine Update-URL eingeben");
    static inline const QString kNichtErreichbar =
        QStringLiteral("Update-Server nicht erreichbar oder keine Version gefunden");
    static inline const QString kAktuell = QStringLiteral("Sie verwenden bereits die aktuelle Version");

    // "Speichern": validates, stores and switches the theme.
    void save();
    // "Jetzt nach Updates suchen": asks the server in the address field, saved or not.
    void checkForUpdates();
    // Bounds the manual update check (tests trust their local server and shorten the limits).
    void setUpdateCheckOptions(const UpdateService::Options &options) { m_updateCheckOptions = options; }

    // What the screen shows now.
    EinstellungenWerte values() const;

    OptionRow *themeRow(ThemeMode mode) const;
    OptionRow *kmFilterSwitch() const { return m_kmFilter; }
    QWidget *kmFields() const { return m_kmFields; }
    FormField *kmAbField() const { return m_kmAb; }
    FormField *kmBisField() const { return m_kmBis; }
    OptionRow *dienstEndeSwitch() const { return m_dienstEnde; }
    OptionRow *updateModusRow(int modus) const;
    OptionRow *sicherungskopienSwitch() const { return m_sicherungskopien; }
    FormField *updateUrlField() const { return m_updateUrl; }
    BusyButton *checkButton() const { return m_check; }
    QPushButton *saveButton() const { return m_save; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void showValues(const EinstellungenWerte &werte);
    bool validateKm();
    void setChecking(bool checking);
    void refreshStyle();
    QLabel *sectionHeading(const QString &text);
    QWidget *divider();

    ScreenContext m_ctx;
    ScreenScaffold *m_scaffold = nullptr;
    QButtonGroup *m_themeGroup = nullptr;
    OptionRow *m_kmFilter = nullptr;
    QWidget *m_kmFields = nullptr;
    FormField *m_kmAb = nullptr;
    FormField *m_kmBis = nullptr;
    OptionRow *m_dienstEnde = nullptr;
    OptionRow *m_sicherungskopien = nullptr;
    QButtonGroup *m_updateGroup = nullptr;
    FormField *m_updateUrl = nullptr;
    BusyButton *m_check = nullptr;
    QPushButton *m_save = nullptr;
    QList<QLabel *> m_headings;
    UpdateService::Options m_updateCheckOptions;
    bool m_styleRefreshPending = false;
};
