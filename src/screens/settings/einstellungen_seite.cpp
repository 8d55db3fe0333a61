/*
 * Builds the settings form, fills it from EinstellungenService and writes it back on request. The
 * constructor runs buildUi() before showValues(), because the second sets widgets that the first
 * creates. Edits live only in the widgets until save() has checked them, stored the safety-copy
 * switch in the preference store and passed values() to the service. checkForUpdates() works apart
 * from that: it reads the address field directly, waits for the answer without blocking and
 * reports through the snack bar or UpdateDialog. Colours come from refreshStyle(), which
 * changeEvent() schedules when the palette or style changes.
 */
#include "screens/settings/einstellungen_seite.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "core/current_failure.h"
#include "core/future_watch.h"
#include "database/tables.h"
#include "providers/registry.h"
#include "screens/settings/update_dialog.h"
#include "services/sicherung/sicherungskopien_einstellung.h"
#include "widgets/busy_button.h"
#include "widgets/form_field.h"
#include "widgets/icons.h"
#include "widgets/option_row.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

EinstellungenSeite::EinstellungenSeite(ScreenContext context, QWidget *parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("screen"));
    buildUi();
    // The reads answer at once (a failed read gives no row, and with it the start values).
    showValues(EinstellungenService(m_ctx.registry).open());
}

void EinstellungenSeite::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(QStringLiteral("Einstellungen"), this);
    outer->addWidget(m_scaffold);

    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackVisible(true);
    // Going back does not call save(), so edits that were not stored are not written.
    connect(bar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
    bar->addHelpButton(this, QStringLiteral("einstellungen"));

    QWidget *column = m_scaffold->contentWidget();
    QVBoxLayout *col = m_scaffold->content();
    col->setSpacing(4);

    // Colour scheme.
    col->addWidget(sectionHeading(QStringLiteral("Darstellung")));
    m_themeGroup = new QButtonGroup(this);
    const QList<QPair<ThemeMode, QString>> themes{{ThemeMode::Light, QStringLiteral("Heller Modus")},
                                                  {ThemeMode::Dark, QStringLiteral("Dunkler Modus")},
                                                  {ThemeMode::System, QStringLiteral("System Modus")}};
    for (const auto &[mode, title] : themes) {
        auto *row = new OptionRow(OptionRow::Kind::Radio, title, QString(), column);
        // The enum value serves as the button id: themeRow() finds the row by it, and values()
        // turns checkedId() back into a mode.
        m_themeGroup->addButton(row, int(mode));
        col->addWidget(row);
    }
    col->addWidget(divider());

    // Kilometre range of the exports; its fields only while it is on.
    m_kmFilter = new OptionRow(OptionRow::Kind::Switch, QStringLiteral("Kilometerbeschränkung beim Export"),
                               QStringLiteral("Nur Gemeinden innerhalb des km-Bereichs berücksichtigen"), column);
    m_kmFilter->setObjectName(QStringLiteral("kmFilterAktiv"));
    col->addWidget(m_kmFilter);
    m_kmFields = new QWidget(column);
    m_kmFields->setObjectName(QStringLiteral("kmFields"));
    auto *kmRow = new QHBoxLayout(m_kmFields);
    kmRow->setContentsMargins(8, 4, 8, 8);
    kmRow->setSpacing(16);
    m_kmAb = new FormField(QStringLiteral("ab km-Entfernung"), m_kmFields);
    m_kmBis = new FormField(QStringLiteral("bis km-Entfernung"), m_kmFields);
    for (FormField *field : {m_kmAb, m_kmBis}) {
        // The hint only steers on-screen keyboards and rejects no typed character, so validateKm()
        // still has to check the text.
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->lineEdit()->setMaxLength(20);
        kmRow->addWidget(field, 1, Qt::AlignTop);
    }
    m_kmAb->setObjectName(QStringLiteral("kmAb"));
    m_kmBis->setObjectName(QStringLiteral("kmBis"));
    col->addWidget(m_kmFields);
    m_kmFields->hide();
    // Showing the fields leaves the keyboard on the switch.
    connect(m_kmFilter, &OptionRow::toggled, m_kmFields, &QWidget::setVisible);
    col->addWidget(divider());

    m_dienstEnde = new OptionRow(
        OptionRow::Kind::Switch, QStringLiteral("Dienstende-Datum von Dienstbeginn übernehmen"),
        QStringLiteral("Beim Anlegen eines Dienstes wird als Datum für Dienstende der gleiche Tag wie bei Dienstbeginn "
                       "vorgeschlagen"),
        column);
    m_dienstEnde->setObjectName(QStringLiteral("dienstEndeNutzeStartDatum"));
    col->addWidget(m_dienstEnde);
    col->addWidget(divider());

    // Safety copies belong to the installation: kept in the preference store, not in the row.
    m_sicherungskopien = new OptionRow(
        OptionRow::Kind::Switch, QStringLiteral("Automatische Sicherungskopien"),
        QStringLiteral(
            "Täglich und vor jedem Import eine Kopie der Datenbank im Ordner „Vestra-Sicherungskopien“ anlegen"),
        column);
    m_sicherungskopien->setObjectName(QStringLiteral("automatischeSicherungskopien"));
    // showValues() does not touch this switch, because EinstellungenWerte does not carry its
    // state; it is read from the preference store here instead.
    m_sicherungskopien->setChecked(SicherungskopienEinstellung::automatisch(m_ctx.registry.platform().preferences));
    col->addWidget(m_sicherungskopien);
    col->addWidget(divider());

    // Updates.
    col->addWidget(sectionHeading(QStringLiteral("Update-Einstellungen")));
    m_updateGroup = new QButtonGroup(this);
    auto *manuell = new OptionRow(OptionRow::Kind::Radio, QStringLiteral("Manuelle Updates"),
                                  QStringLiteral("Nur auf Anfrage nach Updates suchen"), column);
    auto *automatisch = new OptionRow(OptionRow::Kind::Radio, QStringLiteral("Automatische Updates"),
                                      QStringLiteral("Beim Start der App nach Updates suchen"), column);
    // The mode constants are the button ids, so updateModusRow() can look a row up by the stored
    // mode.
    m_updateGroup->addButton(manuell, EinstellungenService::kModusManuell);
    m_updateGroup->addButton(automatisch, EinstellungenService::kModusAutomatisch);
    col->addWidget(manuell);
    col->addWidget(automatisch);
    col->addSpacing(8);

    m_updateUrl = new FormField(QStringLiteral("Update-URL"), column);
    m_updateUrl->setObjectName(QStringLiteral("updateUrl"));
    m_updateUrl->setLeadingIcon(QStringLiteral("link"));
    // A placeholder is not part of text(): while the field is empty the default address is
    // visible, yet values() still returns an empty address.
    m_updateUrl->lineEdit()->setPlaceholderText(Tables::defaultUpdateUrl());
    m_updateUrl->lineEdit()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    m_updateUrl->lineEdit()->setMaxLength(2000);
    col->addWidget(m_updateUrl);

    m_check = new BusyButton(QStringLiteral("Jetzt nach Updates suchen"), column);
    m_check->setObjectName(QStringLiteral("checkForUpdates"));
    m_check->setProperty("role", QStringLiteral("text"));
    connect(m_check, &QPushButton::clicked, this, &EinstellungenSeite::checkForUpdates);
    col->addWidget(m_check, 0, Qt::AlignLeft);

    col->addSpacing(16);
    m_save = new QPushButton(QStringLiteral("Speichern"), column);
    m_save->setObjectName(QStringLiteral("speichern"));
    m_save->setProperty("role", QStringLiteral("save"));
    connect(m_save, &QPushButton::clicked, this, &EinstellungenSeite::save);
    col->addWidget(m_save);
    col->addStretch(1);

    // Submitting either kilometre field runs the whole save, not just the range check.
    connect(m_kmAb, &FormField::submitted, this, &EinstellungenSeite::save);
    connect(m_kmBis, &FormField::submitted, this, &EinstellungenSeite::save);
    // Focus given to the screen goes to the first theme row. The group must already hold its
    // buttons, as first() needs a list that is not empty.
    setFocusProxy(m_themeGroup->buttons().first());
    // Comes after the widgets are built, since it uses m_check and every heading collected so far.
    refreshStyle();
}

// Each heading is also entered in m_headings, through which refreshStyle() recolours it; a heading
// made elsewhere would miss theme changes. The labels belong to the content widget, the list only
// points to them.
QLabel *EinstellungenSeite::sectionHeading(const QString &text)
{
    auto *heading = new QLabel(text, m_scaffold->contentWidget());
    heading->setTextFormat(Qt::PlainText);
    heading->setContentsMargins(8, 12, 8, 4);
    m_headings.append(heading);
    return heading;
}

QWidget *EinstellungenSeite::divider()
{
    auto *line = new QFrame(m_scaffold->contentWidget());
    line->setProperty("role", QStringLiteral("divider"));
    return line;
}

// Writes the current theme's colours into the heading style sheets and the icon. Both hold fixed
// colours and would otherwise keep those of the previous theme. The button is left out while busy,
// because setChecking() has taken its icon away and calls this again once the check is over.
void EinstellungenSeite::refreshStyle()
{
    const ThemeColors &c = ThemeColors::current();
    for (QLabel *heading : std::as_const(m_headings))
        heading->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(c.primary.name()));
    if (!m_check->isBusy()) {
        // The icon is set before the width is measured, so that sizeHint() includes it.
        m_check->setIcon(Icons::icon(QStringLiteral("update"), c.primary));
        // While busy the label gives way to the progress ring; the button keeps its size.
        m_check->setMinimumWidth(m_check->sizeHint().width());
    }
}

void EinstellungenSeite::changeEvent(QEvent *event)
{
    // After "Speichern" the theme changes under the open screen: headings and icons follow it.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_styleRefreshPending) {
        // Folds a burst of events into one refresh: if a PaletteChange is followed at once by a
        // StyleChange, the second finds the flag set and starts no further timer.
        m_styleRefreshPending = true;
        // With this as the context object, the timer's call is dropped if the screen is destroyed
        // first.
        QTimer::singleShot(0, this, [this] {
            // Cleared before the refresh, so that a change arriving during it can schedule another
            // one.
            m_styleRefreshPending = false;
            refreshStyle();
        });
    }
    QWidget::changeEvent(event);
}

OptionRow *EinstellungenSeite::themeRow(ThemeMode mode) const
{
    // The cast holds because buildUi() puts only OptionRow objects into this group. An id that was
    // not added there would give a null pointer.
    return static_cast<OptionRow *>(m_themeGroup->button(int(mode)));
}

OptionRow *EinstellungenSeite::updateModusRow(int modus) const
{
    // Callers must pass one of the two mode constants, as showValues() uses the result without a
    // null check.
    return static_cast<OptionRow *>(m_updateGroup->button(modus));
}

void EinstellungenSeite::showValues(const EinstellungenWerte &werte)
{
    themeRow(werte.themeMode)->setChecked(true);
    m_kmFilter->setChecked(werte.kmFilterAktiv);
    // Set directly as well, because toggled is emitted only when the state changes: a stored "off"
    // on a switch that is already off would send no signal.
    m_kmFields->setVisible(werte.kmFilterAktiv);
    m_kmAb->setText(werte.kmAb);
    m_kmBis->setText(werte.kmBis);
    m_dienstEnde->setChecked(werte.dienstEndeNutzeStartDatum);
    updateModusRow(werte.updateModus)->setChecked(true);
    m_updateUrl->setText(werte.updateUrl);
}

EinstellungenWerte EinstellungenSeite::values() const
{
    EinstellungenWerte werte;
    // An id that themeModeFromIndex() does not map falls back to the system scheme.
    werte.themeMode = themeModeFromIndex(m_themeGroup->checkedId()).value_or(ThemeMode::System);
    werte.kmFilterAktiv = m_kmFilter->isChecked();
    werte.kmAb = m_kmAb->text();
    werte.kmBis = m_kmBis->text();
    werte.dienstEndeNutzeStartDatum = m_dienstEnde->isChecked();
    // Any id other than the automatic one counts as manual, including the -1 that the group
    // reports when nothing is checked.
    werte.updateModus = m_updateGroup->checkedId() == EinstellungenService::kModusAutomatisch
                            ? EinstellungenService::kModusAutomatisch
                            : EinstellungenService::kModusManuell;
    werte.updateUrl = m_updateUrl->text().trimmed();
    return werte;
}

// Both messages are worked out before the result is decided, so that two wrong fields show their
// errors together. An empty message means the field is valid and clears its earlier error. The
// upper bound is checked with the lower one at hand, because its validity can depend on it.
bool EinstellungenSeite::validateKm()
{
    const QString abMessage = EinstellungenService::kmAbMessage(m_kmAb->text());
    const QString bisMessage = EinstellungenService::kmBisMessage(m_kmBis->text(), m_kmAb->text());
    m_kmAb->setError(abMessage);
    m_kmBis->setError(bisMessage);
    return abMessage.isEmpty() && bisMessage.isEmpty();
}

// All checks come before the first write, so rejected input stores nothing. After that each step
// that fails shows its reason and ends the method, and the success message appears only when both
// the preference and the row were written.
void EinstellungenSeite::save()
{
    if (m_kmFilter->isChecked()) {
        if (!validateKm())
            return;
    } else {
        // Hidden fields are not checked; old messages go with them.
        m_kmAb->setError(QString());
        m_kmBis->setError(QString());
    }

    // The address is checked in both update modes, since it is stored in both and the manual check
    // uses the same field.
    switch (UpdateService::addressProblem(m_updateUrl->text())) {
        case UpdateService::AddressProblem::Invalid:
            m_ctx.snackBar.showMessage(kUngueltigeUpdateUrl);
            return;
        case UpdateService::AddressProblem::NotHttps:
            m_ctx.snackBar.showMessage(kNurHttps);
            return;
        case UpdateService::AddressProblem::Empty:  // stored as empty: the default address is asked
        case UpdateService::AddressProblem::None:
            break;
    }

    try {
        // Without a preference store this step is skipped and the remaining settings are still
        // saved.
        if (IPreferenceStore *preferences = m_ctx.registry.platform().preferences)
            SicherungskopienEinstellung::setAutomatisch(*preferences, m_sicherungskopien->isChecked());
    } catch (...) {
        m_ctx.snackBar.showError(kNichtGespeichert + currentFailureText());
        return;
    }

    // The service switches the theme only once the row is written.
    if (const std::optional<QString> reason = EinstellungenService(m_ctx.registry).save(values())) {
        // A returned string is the reason for the failure; no value means the row was stored.
        m_ctx.snackBar.showError(kNichtGespeichert + *reason);
        return;
    }
    m_ctx.snackBar.showMessage(kGespeichert);
}

void EinstellungenSeite::checkForUpdates()
{
    // Allows one check at a time; the busy state set below doubles as the marker for a running
    // one.
    if (m_check->isBusy())
        return;
    const QString address = m_updateUrl->text().trimmed();
    switch (UpdateService::addressProblem(address)) {
        // Unlike save(), which accepts an empty field, a manual check needs an address to ask.
        case UpdateService::AddressProblem::Empty:
            m_ctx.snackBar.showMessage(kUrlEingeben);
            return;
        case UpdateService::AddressProblem::Invalid:
            m_ctx.snackBar.showMessage(kUngueltigeUrl);
            return;
        case UpdateService::AddressProblem::NotHttps:
            m_ctx.snackBar.showMessage(kNurHttps);
            return;
        case UpdateService::AddressProblem::None:
            break;
    }

    // Set before the request starts, so that a second call already stops at the guard above.
    setChecking(true);
    whenFinished(UpdateService::checkForUpdate(address, m_updateCheckOptions), this,
                 [this](const std::optional<UpdateInfo> &offer) {
                     // A screen closed meanwhile shows nothing.
                     if (!m_ctx.navigator.contains(this))
                         return;
                     // Ends the busy state before any outcome is shown, whichever of the three it
                     // is.
                     setChecking(false);
                     // No offer covers both an unreachable server and one that names no version.
                     // An offer opens the dialog only if it is newer; the same or an older version
                     // is reported as up to date.
                     if (!offer) {
                         m_ctx.snackBar.showMessage(kNichtErreichbar);
                     } else if (UpdateService::isNewerThanCurrent(*offer)) {
                         UpdateDialog::show(this, *offer);
                     } else {
                         m_ctx.snackBar.showMessage(kAktuell);
                     }
                 });
}

void EinstellungenSeite::setChecking(bool checking)
{
    // The progress ring takes the place of the label and the icon.
    m_check->setBusy(checking);
    if (checking) {
        m_check->setIcon(QIcon());
        // Gives screen readers in words what the ring shows only visually.
        m_check->setAccessibleDescription(QStringLiteral("Suche läuft"));
    } else {
        m_check->setAccessibleDescription(QString());
        // Restores the icon. This works only because setBusy(false) has already run above:
        // refreshStyle() leaves a busy button alone.
        refreshStyle();
    }
}
