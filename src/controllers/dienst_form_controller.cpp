#include "controllers/dienst_form_controller.h"

#include <QTimer>

#include "database/daos/benutzer_dao.h"
#include "models/dienst.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "providers/theme_mode.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "repositories/interfaces/i_einstellungen_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "services/settings/einstellungen_service.h"

DienstFormController::DienstFormController(IBenutzerRepository &benutzerRepository,
                                           IGemeindeRepository &gemeindeRepository,
                                           IEntgeltRepository &entgeltRepository, IDiensteRepository &diensteRepository,
                                           IEinstellungenRepository &einstellungenRepository, Registry &registry,
                                           QObject *parent)
    : QObject(parent),
      m_benutzerRepository(benutzerRepository),
      m_gemeindeRepository(gemeindeRepository),
      m_entgeltRepository(entgeltRepository),
      m_diensteRepository(diensteRepository),
      m_einstellungenRepository(einstellungenRepository),
      m_registry(registry)
{
}

DienstFormController::~DienstFormController() = default;

void DienstFormController::scheduleAktuellerBenutzer(std::optional<qint64> benutzerId)
{
    // Deferred so that a screen being rebuilt never sees the shared musician change under it; the
    // write is dropped if the controller is destroyed first.
    QTimer::singleShot(0, this, [this, benutzerId] { m_registry.aktuellerBenutzerProvider().update(benutzerId); });
}

void DienstFormController::loadSettings()
{
    if (m_disposed)
        return;

    // The current (else the default) musician's row, else the first row; for a normal account only
    // its own musicians and rows count.
    const std::optional<Einstellungen> einstellungen =
        EinstellungenService(m_registry, m_einstellungenRepository, m_benutzerRepository)
            .rowForCurrentOrDefaultMusician();
    if (!einstellungen)
        return;  // no settings at all: option and theme keep their values

    // An unset flag counts as on, as in a fresh settings row.
    m_dienstEndeNutzeStartDatum =
        !einstellungen->dienstEndeNutzeStartDatum || *einstellungen->dienstEndeNutzeStartDatum == 1;

    // The settings screen only ever stores light 0, dark 1 or system 2. Any other number (from an
    // imported or hand-edited database) is ignored and the theme stays as it is, rather than
    // guessing a theme the user never chose.
    if (einstellungen->themeMode) {
        if (const std::optional<ThemeMode> mode = themeModeFromIndex(*einstellungen->themeMode))
            m_registry.themeModeProvider().update(*mode);
    }
    emit changed();
}

QList<qint64> DienstFormController::eigeneDefaults()
{
    const AuthState &state = m_registry.authStateProvider().state();
    if (!state.isAdmin() || !state.user->userId)
        return {};
    return m_registry.benutzerDaoProvider().defaultIdsOfAccount(*state.user->userId);
}

void DienstFormController::updateBenutzerList()
{
    if (m_disposed)
        return;

    const QList<Benutzer> alle = m_benutzerRepository.getAll();
    // An administrator sees the musicians of every account, and each account marks its own default:
    // the administrator's own mark comes first, the others' only where it has none.
    const QList<qint64> eigene = eigeneDefaults();
    m_benutzerItems.clear();
    m_defaultBenutzerId.reset();
    std::optional<qint64> eigenerDefault;
    for (const Benutzer &b : alle) {
        m_benutzerItems.append(DropDownBenutzer{b.benutzerId.value_or(0), b.name, b.benutzerDefault});
        if (b.benutzerDefault != 1)
            continue;
        m_defaultBenutzerId = b.benutzerId;  // a later default row wins
        if (b.benutzerId && eigene.contains(*b.benutzerId))
            eigenerDefault = b.benutzerId;
    }
    if (eigenerDefault)
        m_defaultBenutzerId = eigenerDefault;

    std::optional<qint64> gewaehlt = m_defaultBenutzerId;
    if (!gewaehlt && !alle.isEmpty())
        gewaehlt = alle.first().benutzerId;

    scheduleAktuellerBenutzer(gewaehlt);
    m_benutzerAuswahl.update(gewaehlt);
    // Counts the chosen musician; with none, the current musician (still the old one, since the
    // shared value is written only later).
    updateDiensteList(gewaehlt);
    emit changed();
}

void DienstFormController::updateGemeindeList()
{
    if (m_disposed)
        return;

    const QList<Gemeinde> alle = m_gemeindeRepository.getAll();
    m_gemeindeItems.clear();
    m_defaultGemeindeId.reset();
    for (const Gemeinde &g : alle) {
        m_gemeindeItems.append(DropDownGemeinde{g.gemeindeId.value_or(0), g.name, g.gemeindedefault});
        if (g.gemeindedefault == 1) {
            m_defaultGemeindeId = g.gemeindeId;
            m_kmText.setText(g.km.value_or(QString()));
            m_bemerkungText.setText(g.bemerkung.value_or(QString()));
        }
    }

    if (m_defaultGemeindeId) {
        m_selectedGemeindeId = m_defaultGemeindeId;
    } else if (!alle.isEmpty()) {
        const Gemeinde &erste = alle.first();
        m_selectedGemeindeId = erste.gemeindeId;
        m_kmText.setText(erste.km.value_or(QString()));
        m_bemerkungText.setText(erste.bemerkung.value_or(QString()));
    } else {
        // No employer: whatever the kilometre and remark fields hold stays there.
        m_selectedGemeindeId.reset();
    }

    m_gemeindeAuswahl.update(m_selectedGemeindeId);
    m_defaultKm = m_kmText.text();
    emit changed();
}

void DienstFormController::updateEntgelteList()
{
    if (m_disposed)
        return;

    const QList<Entgelt> alle = m_entgeltRepository.getAll();
    m_entgeltItems.clear();
    m_defaultEntgeltId.reset();
    for (const Entgelt &e : alle) {
        m_entgeltItems.append(
            DropDownEntgelte{e.entgeltId.value_or(0), e.gruppe, e.artDesDienstes.value_or(QString())});
        if (e.entgeltDefault == 1)
            m_defaultEntgeltId = e.entgeltId;
    }

    if (m_defaultEntgeltId)
        m_selectedEntgeltId = m_defaultEntgeltId;
    else if (!alle.isEmpty())
        m_selectedEntgeltId = alle.first().entgeltId;
    else
        m_selectedEntgeltId.reset();

    m_entgeltAuswahl.update(m_selectedEntgeltId);
    emit changed();
}

void DienstFormController::updateDiensteList(std::optional<qint64> benutzerId)
{
    if (m_disposed)
        return;

    qint64 benutzer = 0;
    if (benutzerId)
        benutzer = *benutzerId;
    else if (const std::optional<qint64> aktuell = m_registry.aktuellerBenutzerProvider().value())
        benutzer = *aktuell;

    const int count = m_diensteRepository.countForBenutzer(benutzer);
    if (count != m_diensteCount) {
        m_diensteCount = count;
        emit changed();
    }
}

bool DienstFormController::canAddRecord() const
{
    return m_registry.aktuellerBenutzerProvider().value().has_value() && m_selectedGemeindeId.has_value() &&
           m_selectedEntgeltId.has_value() && m_dienstBeginn.has_value() && m_dienstEnde.has_value();
}

std::optional<Dienst> DienstFormController::dienstZumSpeichern() const
{
    if (m_disposed || !canAddRecord())
        return std::nullopt;

    Dienst dienst;
    // The shared current musician, not the dropdown's value: the two differ only until the
    // deferred write has happened, and the service belongs to the musician the app works for.
    dienst.benutzerId = *m_registry.aktuellerBenutzerProvider().value();
    dienst.gemeindeId = *m_selectedGemeindeId;
    dienst.entgeltId = *m_selectedEntgeltId;
    // QDateTime holds whole milliseconds, so the instant needs no further rounding.
    dienst.datumVon = m_dienstBeginn->toMSecsSinceEpoch();
    dienst.datumBis = m_dienstEnde->toMSecsSinceEpoch();
    // The exact duration in milliseconds; an end before the start is stored as it is (negative).
    dienst.stundenGenau = dienst.datumBis - dienst.datumVon;
    // Kilometres as typed ("ca. 7" is a valid entry), remark as typed.
    dienst.km = m_kmText.text();
    dienst.bemerkung = m_bemerkungText.text();
    return dienst;
}

std::optional<qint64> DienstFormController::addRecord()
{
    const std::optional<Dienst> dienst = dienstZumSpeichern();
    if (!dienst)
        return std::nullopt;
    // The store answers a failure with -1; the screen must not announce such a service as saved.
    const qint64 id = m_diensteRepository.insert(*dienst);
    if (id < 0)
        return std::nullopt;
    return id;
}

void DienstFormController::resetAll()
{
    if (m_disposed)
        return;
    if (m_benutzerItems.isEmpty() || m_gemeindeItems.isEmpty() || m_entgeltItems.isEmpty())
        return;

    const qint64 benutzer = m_defaultBenutzerId.value_or(m_benutzerItems.first().id);
    const qint64 gemeinde = m_defaultGemeindeId.value_or(m_gemeindeItems.first().id);
    const qint64 entgelt = m_defaultEntgeltId.value_or(m_entgeltItems.first().id);

    m_benutzerAuswahl.update(benutzer);
    m_selectedGemeindeId = gemeinde;
    m_gemeindeAuswahl.update(gemeinde);
    m_selectedEntgeltId = entgelt;
    m_entgeltAuswahl.update(entgelt);

    m_dienstBeginn.reset();
    m_dienstEnde.reset();

    // The kilometres go back to those of the pre-selected employer; the remark belongs to one
    // Dienst only and is emptied.
    m_kmText.setText(m_defaultKm);
    m_bemerkungText.setText(QString());

    scheduleAktuellerBenutzer(benutzer);
    updateDiensteList(benutzer);
    emit changed();
}

void DienstFormController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // The fields bound to these values may outlive this call by a moment while the screen is torn
    // down; cutting the connections keeps them from hearing of anything after the screen closed.
    m_benutzerAuswahl.disconnect();
    m_gemeindeAuswahl.disconnect();
    m_entgeltAuswahl.disconnect();
    m_kmText.disconnect();
    m_bemerkungText.disconnect();
}

void DienstFormController::setSelectedGemeindeId(std::optional<qint64> id)
{
    if (m_disposed || id == m_selectedGemeindeId)
        return;
    m_selectedGemeindeId = id;
    emit changed();
}

void DienstFormController::setSelectedEntgeltId(std::optional<qint64> id)
{
    if (m_disposed || id == m_selectedEntgeltId)
        return;
    m_selectedEntgeltId = id;
    emit changed();
}

void DienstFormController::setDienstBeginn(const std::optional<QDateTime> &beginn)
{
    if (m_disposed || beginn == m_dienstBeginn)
        return;
    m_dienstBeginn = beginn;
    emit changed();
}

void DienstFormController::setDienstEnde(const std::optional<QDateTime> &ende)
{
    if (m_disposed || ende == m_dienstEnde)
        return;
    m_dienstEnde = ende;
    emit changed();
}
