#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "controllers/drop_down_benutzer.h"
#include "controllers/drop_down_entgelte.h"
#include "controllers/drop_down_gemeinde.h"
#include "controllers/editable_text.h"
#include "models/dienst.h"
#include "providers/simple_notifier.h"

class IBenutzerRepository;
class IDiensteRepository;
class IEinstellungenRepository;
class IEntgeltRepository;
class IGemeindeRepository;
class Registry;

// Everything the service entry form on the main screen needs, without drawing anything: the
// choice lists for musician, employer and pay entry with their pre-selected defaults, the start
// and end of the Dienst being entered, the kilometre and remark texts, the number of services of
// the current musician and one option from that musician's settings.
//
// The current musician is not held here but in the registry's aktuellerBenutzerProvider: read when
// counting, loading settings and saving, written when a musician is pre-selected. The repositories
// answer synchronously and never throw (their guard turns store errors into empty lists, none or
// 0), so every operation has completed when it returns; only the writes of the pre-selected
// musician are deferred to a later turn of the event loop, so a screen that is being rebuilt never
// sees the shared value change under it.
//
// changed() is emitted after every operation that altered the controller's state.
class DienstFormController : public QObject
{
    Q_OBJECT
public:
    DienstFormController(IBenutzerRepository &benutzerRepository, IGemeindeRepository &gemeindeRepository,
                         IEntgeltRepository &entgeltRepository, IDiensteRepository &diensteRepository,
                         IEinstellungenRepository &einstellungenRepository, Registry &registry,
                         QObject *parent = nullptr);
    ~DienstFormController() override;

    // --- loading ---
    // Applies the current (else the default) musician's settings: whether the end proposes the
    // start's date, and the theme. Without any settings row nothing changes.
    void loadSettings();
    // Reloads the musicians, pre-selects the default (else the first) and counts its services.
    void updateBenutzerList();
    // Reloads the employers, pre-selects the default (else the first) and takes over its
    // kilometres and remark.
    void updateGemeindeList();
    // Reloads the pay table and pre-selects the default (else the first) entry.
    void updateEntgelteList();
    // Counts the services of the given musician, else of the current one, else of musician 0.
    void updateDiensteList(std::optional<qint64> benutzerId = std::nullopt);

    // --- entering a Dienst ---
    // True exactly when the current musician, employer, pay entry, start and end are all set.
    bool canAddRecord() const;
    // The Dienst being entered as it would be stored; none while canAddRecord() is false.
    std::optional<Dienst> dienstZumSpeichern() const;
    // Stores the Dienst being entered and returns its key; none when nothing was stored (an
    // incomplete selection, or a store failure).
    std::optional<qint64> addRecord();
    // Back to the starting values: default choices, no dates, the employer's kilometres, no remark.
    // Does nothing at all while any of the three lists is empty.
    void resetAll();
    // The screen is closing: the owned values stop notifying their fields and every later call is
    // ignored. The memory goes with the controller itself.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // --- state ---
    const QList<DropDownBenutzer> &benutzerItems() const { return m_benutzerItems; }
    const QList<DropDownGemeinde> &gemeindeItems() const { return m_gemeindeItems; }
    const QList<DropDownEntgelte> &entgeltItems() const { return m_entgeltItems; }

    std::optional<qint64> defaultBenutzerId() const { return m_defaultBenutzerId; }
    std::optional<qint64> defaultGemeindeId() const { return m_defaultGemeindeId; }
    std::optional<qint64> defaultEntgeltId() const { return m_defaultEntgeltId; }

    std::optional<qint64> selectedGemeindeId() const { return m_selectedGemeindeId; }
    void setSelectedGemeindeId(std::optional<qint64> id);
    std::optional<qint64> selectedEntgeltId() const { return m_selectedEntgeltId; }
    void setSelectedEntgeltId(std::optional<qint64> id);

    // The kilometre text of the pre-selected employer, restored by resetAll.
    const QString &defaultKm() const { return m_defaultKm; }

    // Local date-times.
    const std::optional<QDateTime> &dienstBeginn() const { return m_dienstBeginn; }
    void setDienstBeginn(const std::optional<QDateTime> &beginn);
    const std::optional<QDateTime> &dienstEnde() const { return m_dienstEnde; }
    void setDienstEnde(const std::optional<QDateTime> &ende);

    bool dienstEndeNutzeStartDatum() const { return m_dienstEndeNutzeStartDatum; }
    int diensteCount() const { return m_diensteCount; }

    // What each dropdown shows; setting one notifies its dropdown.
    SimpleNotifier<std::optional<qint64>> &benutzerAuswahl() { return m_benutzerAuswahl; }
    SimpleNotifier<std::optional<qint64>> &gemeindeAuswahl() { return m_gemeindeAuswahl; }
    SimpleNotifier<std::optional<qint64>> &entgeltAuswahl() { return m_entgeltAuswahl; }

    // Bound to the "Entfernungskilometer" and "Bemerkungen" fields.
    EditableText &kmText() { return m_kmText; }
    EditableText &bemerkungText() { return m_bemerkungText; }

signals:
    void changed();

private:
    // Writes the pre-selected musician into the shared holder on a later turn of the event loop.
    void scheduleAktuellerBenutzer(std::optional<qint64> benutzerId);
    // The musicians a signed-in administrator marked as its own default; empty for anyone else.
    QList<qint64> eigeneDefaults();

    IBenutzerRepository &m_benutzerRepository;
    IGemeindeRepository &m_gemeindeRepository;
    IEntgeltRepository &m_entgeltRepository;
    IDiensteRepository &m_diensteRepository;
    IEinstellungenRepository &m_einstellungenRepository;
    Registry &m_registry;

    QList<DropDownBenutzer> m_benutzerItems;
    QList<DropDownGemeinde> m_gemeindeItems;
    QList<DropDownEntgelte> m_entgeltItems;

    std::optional<qint64> m_defaultBenutzerId;
    std::optional<qint64> m_defaultGemeindeId;
    std::optional<qint64> m_defaultEntgeltId;

    std::optional<qint64> m_selectedGemeindeId;
    std::optional<qint64> m_selectedEntgeltId;

    QString m_defaultKm;
    std::optional<QDateTime> m_dienstBeginn;
    std::optional<QDateTime> m_dienstEnde;
    bool m_dienstEndeNutzeStartDatum = true;
    int m_diensteCount = 0;

    SimpleNotifier<std::optional<qint64>> m_benutzerAuswahl{std::nullopt};
    SimpleNotifier<std::optional<qint64>> m_gemeindeAuswahl{std::nullopt};
    SimpleNotifier<std::optional<qint64>> m_entgeltAuswahl{std::nullopt};
    EditableText m_kmText;
    EditableText m_bemerkungText;

    bool m_disposed = false;
};
