#pragma once

#include <QHash>
#include <QString>
#include <optional>

#include "models/einstellungen.h"
#include "providers/theme_mode.h"

class IBenutzerRepository;
class IEinstellungenRepository;
class Registry;

// What the settings screen shows and saves for one musician: the stored values, the kilometres as
// the text of their fields.
struct EinstellungenWerte
{
    ThemeMode themeMode = ThemeMode::System;
    bool kmFilterAktiv = false;
    QString kmAb;
    QString kmBis;
    bool dienstEndeNutzeStartDatum = true;
    int updateModus = 0;  // 0 manual, 1 automatic
    QString updateUrl;

    bool operator==(const EinstellungenWerte &) const = default;
};

// The settings of the current musician: which row the settings screen, the main screen and the
// update check work on, opening and saving it, and the theme saved for the start of the program.
//
// The settings are read without owner scope. So that a normal account never sees or changes the
// settings of another account, the current musician counts for it only if it is one of its own
// musicians (the shared current musician outlives a change of account), and the rows taken when
// that musician has none are only rows the account owns. An administrator, or nobody signed in,
// works on every row.
class EinstellungenService
{
public:
    static constexpr int kModusManuell = 0;
    static constexpr int kModusAutomatisch = 1;

    // Over the registry's repositories and the owner of the current sign-in.
    explicit EinstellungenService(Registry &registry);
    // With the repositories a caller already holds (the service entry controller).
    EinstellungenService(Registry &registry, IEinstellungenRepository &einstellungen, IBenutzerRepository &benutzer);

    // None for nobody or an administrator, the account's id otherwise.
    std::optional<qint64> ownerId() const { return m_ownerId; }

    // The shared current musician when it is 1 or more and the account may see it; else none.
    std::optional<qint64> currentMusician();
    // The row the settings screen shows: the current musician's, else the first row.
    std::optional<Einstellungen> rowForOpening();
    // The row a save changes: the current musician's, else the first row without musician.
    std::optional<Einstellungen> rowForSaving();
    // The row of the current (else the default) musician, else the first row: the service entry
    // form's option and theme, and whether the main screen looks for updates.
    std::optional<Einstellungen> rowForCurrentOrDefaultMusician();

    // The values of rowForOpening, or the start values when there is none.
    EinstellungenWerte open();
    // Writes the values (one update or one insert) and then switches the theme. Returns the reason
    // when the row could not be written; nothing is changed then, and the failure is logged.
    std::optional<QString> save(const EinstellungenWerte &werte);

    // The theme saved for the start of the program: that of the default musician's row; without
    // any musician that of the first row without musician, else of the first row. Follow the
    // system when there is none or the stored index means nothing.
    static ThemeMode startupTheme(IBenutzerRepository &benutzer, IEinstellungenRepository &einstellungen);
    // Sets the registry's theme holder to startupTheme before the window is built.
    static void applyStartupTheme(Registry &registry);

    // A stored number of kilometres as its field shows it: whole numbers without decimals, others
    // with their decimals and a comma ("12,5"); empty for none.
    static QString kmText(std::optional<double> km);
    // The number in a field: a comma or a point as decimal separator; none when the text is no
    // finite number ("nan" and "inf" are none).
    static std::optional<double> parseKm(const QString &text);
    // The messages of the two kilometre fields, empty when the field is fine.
    static QString kmAbMessage(const QString &ab);
    static QString kmBisMessage(const QString &bis, const QString &ab);

private:
    enum class Fallback
    {
        FirstRow,
        FirstRowWithoutMusician
    };

    std::optional<Einstellungen> rowOf(std::optional<qint64> benutzerId, Fallback fallback);
    std::optional<Einstellungen> musiciansRow(qint64 benutzerId);
    std::optional<Einstellungen> firstOwnRow(Fallback fallback);
    // The owner of every settings row (a normal account only; read once per lookup).
    const QHash<qint64, std::optional<qint64>> &owners();
    bool ownedByAccount(const Einstellungen &row);
    bool mayUseMusiciansRow(const Einstellungen &row);

    Registry &m_registry;
    IEinstellungenRepository &m_einstellungen;
    IBenutzerRepository &m_benutzer;
    std::optional<qint64> m_ownerId;
    std::optional<QHash<qint64, std::optional<qint64>>> m_owners;
};
