/*
 * Finds the settings row that applies, converts it to and from the values of the settings screen,
 * and supplies the theme at program start. The lookups clear the cached owner map, determine the
 * musician and go through rowOf, which tries the musician's own row and then scans all rows,
 * checking ownership against that map. save follows a similar path but writes with its own SQL,
 * and switches the shared theme only after the write. The static theme functions need no instance
 * and check no ownership.
 */
#include "services/settings/einstellungen_service.h"

#include <QLocale>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "database/app_database.h"
#include "database/daos/einstellungen_dao.h"
#include "database/daos/sql_values.h"
#include "database/db_guard.h"
#include "database/tables.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_einstellungen_repository.h"

namespace {

const QString kBitteWert = QStringLiteral("Bitte Wert eingeben");
const QString kKeineZahl = QStringLiteral("Keine gültige Zahl");
const QString kNichtGroesser = QStringLiteral("muss > ab km sein");

}  // namespace

EinstellungenService::EinstellungenService(Registry &registry)
    : EinstellungenService(registry, registry.einstellungenRepositoryProvider(), registry.benutzerRepositoryProvider())
{
}

// The owner is read once, here, so an instance belongs to the sign-in during which it was made.
// The registry and the repositories are held by reference and must outlive it.
EinstellungenService::EinstellungenService(Registry &registry, IEinstellungenRepository &einstellungen,
                                           IBenutzerRepository &benutzer)
    : m_registry(registry),
      m_einstellungen(einstellungen),
      m_benutzer(benutzer),
      // The registry's settings data-access object carries the owner of the current sign-in.
      m_ownerId(registry.einstellungenDaoProvider().ownerId())
{
}

// Ids below 1 count as no musician. The musician is looked up only for a normal account; without
// an owner the id is returned as it stands.
std::optional<qint64> EinstellungenService::currentMusician()
{
    const std::optional<qint64> current = m_registry.aktuellerBenutzerProvider().value();
    if (!current || *current < 1)
        return std::nullopt;
    // The musicians repository is scoped: it finds only musicians this account may see.
    if (m_ownerId && !m_benutzer.getById(*current))
        return std::nullopt;
    return current;
}

std::optional<Einstellungen> EinstellungenService::rowForOpening()
{
    // Each lookup reads the owners anew, as rows may have been added or changed since the last
    // one.
    m_owners.reset();
    return rowOf(currentMusician(), Fallback::FirstRow);
}

std::optional<Einstellungen> EinstellungenService::rowForSaving()
{
    m_owners.reset();
    return rowOf(currentMusician(), Fallback::FirstRowWithoutMusician);
}

std::optional<Einstellungen> EinstellungenService::rowForCurrentOrDefaultMusician()
{
    m_owners.reset();
    std::optional<qint64> benutzerId = currentMusician();
    // Also reached when the current musician is set but not visible to the account. A default
    // musician without an id leads on to the first row.
    if (!benutzerId) {
        const std::optional<Benutzer> standard = m_benutzer.getDefault();
        benutzerId = standard ? standard->benutzerId : std::nullopt;
    }
    return rowOf(benutzerId, Fallback::FirstRow);
}

// A musician's row that the account may not use is treated like a missing one and the scan
// follows. save does not go this way: it refuses such a row.
std::optional<Einstellungen> EinstellungenService::rowOf(std::optional<qint64> benutzerId, Fallback fallback)
{
    if (benutzerId && *benutzerId >= 1) {
        if (std::optional<Einstellungen> row = musiciansRow(*benutzerId))
            return row;
    }
    return firstOwnRow(fallback);
}

std::optional<Einstellungen> EinstellungenService::musiciansRow(qint64 benutzerId)
{
    std::optional<Einstellungen> row = m_einstellungen.getByBenutzerId(benutzerId);
    if (row && !mayUseMusiciansRow(*row))
        return std::nullopt;
    return row;
}

// The order of getAll decides which row is first. FirstRowWithoutMusician passes over rows that
// belong to a musician, so that a save cannot overwrite another musician's settings. For a normal
// account an ownerless row does not count here, although mayUseMusiciansRow accepts one.
std::optional<Einstellungen> EinstellungenService::firstOwnRow(Fallback fallback)
{
    const QList<Einstellungen> all = m_einstellungen.getAll();
    for (const Einstellungen &row : all) {
        if (fallback == Fallback::FirstRowWithoutMusician && row.benutzerId)
            continue;
        if (!m_ownerId || ownedByAccount(row))
            return row;
    }
    return std::nullopt;
}

// Filled on first use and kept until m_owners is reset, which also ends the life of the returned
// reference. An empty map lets no row pass the two checks below, so a normal account then finds
// none.
const QHash<qint64, std::optional<qint64>> &EinstellungenService::owners()
{
    if (!m_owners) {
        m_owners = dbGuard(
            [this] {
                Sql::Statement q(m_registry.appDatabaseProvider().connection(),
                                 "SELECT einstellungen_id, owner_id FROM einstellungen_table");
                QHash<qint64, std::optional<qint64>> result;
                while (q.executeStep())
                    result.insert(SqlValues::int64At(q, 0), SqlValues::optInt64At(q, 1));
                return result;
            },
            [] { return QHash<qint64, std::optional<qint64>>(); });
    }
    return *m_owners;
}

// Only meaningful with an owner set: with none, an ownerless row would compare equal. firstOwnRow
// therefore tests m_ownerId first.
bool EinstellungenService::ownedByAccount(const Einstellungen &row)
{
    const auto it = owners().constFind(row.einstellungenId);
    return it != owners().constEnd() && *it == m_ownerId;
}

// For account 7 a row with owner 7 or with no owner passes, and one with owner 9 does not. A row
// missing from the map is refused as well.
bool EinstellungenService::mayUseMusiciansRow(const Einstellungen &row)
{
    if (!m_ownerId)
        return true;
    // The account's own musician: its row is the account's own, or one an administrator made for
    // it (without owner). A row another account owns is never used.
    const auto it = owners().constFind(row.einstellungenId);
    return it != owners().constEnd() && (!*it || *it == m_ownerId);
}

EinstellungenWerte EinstellungenService::open()
{
    EinstellungenWerte werte;
    const std::optional<Einstellungen> row = rowForOpening();
    if (!row)
        return werte;
    // Only a stored 1 switches the filter on.
    werte.kmFilterAktiv = row->kmFilterAktiv == 1;
    werte.kmAb = kmText(row->kmAb);
    werte.kmBis = kmText(row->kmBis);
    // An index outside light, dark and system (an imported or altered database) shows as system.
    werte.themeMode = ThemeMode::System;
    if (row->themeMode) {
        if (const std::optional<ThemeMode> mode = themeModeFromIndex(*row->themeMode))
            werte.themeMode = *mode;
    }
    werte.updateModus = row->updateModus == kModusAutomatisch ? kModusAutomatisch : kModusManuell;
    // A missing or empty address shows the default one, which the next save then stores like a
    // typed one.
    werte.updateUrl = row->updateUrl && !row->updateUrl->isEmpty() ? *row->updateUrl : Tables::defaultUpdateUrl();
    // The reverse of the filter: no stored value means on, and a stored value other than 1 means
    // off.
    werte.dienstEndeNutzeStartDatum = !row->dienstEndeNutzeStartDatum || *row->dienstEndeNutzeStartDatum == 1;
    return werte;
}

// Errors inside the try block become the returned text, so the caller need not catch them. The row
// is chosen afresh on each save, not remembered from open.
std::optional<QString> EinstellungenService::save(const EinstellungenWerte &werte)
{
    try {
        m_owners.reset();
        const std::optional<qint64> benutzerId = currentMusician();
        std::optional<Einstellungen> row;
        if (benutzerId) {
            row = m_einstellungen.getByBenutzerId(benutzerId);
            // The musician already has a row, but not one this account may change: neither update
            // it nor add a second row for the same musician.
            if (row && !mayUseMusiciansRow(*row))
                throw std::runtime_error("Die Einstellungen dieses Benutzers gehören zu einem anderen Konto.");
        }
        // A musician without a row takes over the first usable row without musician, since the
        // update below writes benutzerId into it. Only when there is none either is a new row
        // inserted.
        if (!row)
            row = firstOwnRow(Fallback::FirstRowWithoutMusician);

        // Hidden kilometre fields are stored too, with what they hold (0 for no number).
        const double kmAb = parseKm(werte.kmAb).value_or(0.0);
        const double kmBis = parseKm(werte.kmBis).value_or(0.0);
        // Binds the eight values in the order of the column list below and returns the next free
        // parameter, 9. A new setting must be added at the same place in both.
        const auto bindValues = [&](Sql::Statement &q) {
            int i = 1;
            SqlValues::bind(q, i++, benutzerId);
            SqlValues::bind(q, i++, qint64(werte.kmFilterAktiv ? 1 : 0));
            SqlValues::bind(q, i++, kmAb);
            SqlValues::bind(q, i++, kmBis);
            SqlValues::bind(q, i++, qint64(werte.themeMode));
            SqlValues::bind(q, i++, qint64(werte.updateModus == kModusAutomatisch ? 1 : 0));
            SqlValues::bind(q, i++, werte.updateUrl.trimmed());
            SqlValues::bind(q, i++, qint64(werte.dienstEndeNutzeStartDatum ? 1 : 0));
            return i;
        };
        QStringList columns;
        for (const char *name : {"benutzer_id", "kmFilterAktiv", "kmAb", "kmBis", "themeMode", "updateModus",
                                 "updateUrl", "dienstEndeNutzeStartDatum"})
            columns.append(SqlValues::quoted(QLatin1String(name)));
        const QString table = QStringLiteral("einstellungen_table");
        Sql::Connection &db = m_registry.appDatabaseProvider().connection();
        if (row) {
            // Id and owner of the row stay; a normal account changes only its own or an ownerless row.
            QString sql = SqlValues::updateWhereKey(table, columns, QStringLiteral("einstellungen_id"));
            if (m_ownerId)
                sql += QStringLiteral(" AND (owner_id = ? OR owner_id IS NULL)");
            Sql::Statement q(db, sql);
            // Parameter 9 is the row's id and 10 the owner. The owner is bound under the same
            // condition that added its clause to the statement, so the numbers of placeholders and
            // values agree.
            int i = bindValues(q);
            SqlValues::bind(q, i++, row->einstellungenId);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            // exec returns the number of rows changed. It is 0 when the row was deleted, or passed
            // to another owner, after it was looked up.
            if (q.exec() != 1)
                throw std::runtime_error("Die Einstellungen wurden nicht mehr gefunden.");
        } else {
            // The owner is the ninth and last column, so that later lookups recognise the row as
            // the account's own.
            Sql::Statement q(db, SqlValues::insertInto(table, QStringList(columns) << QStringLiteral("owner_id")));
            const int i = bindValues(q);
            SqlValues::bind(q, i, m_ownerId);
            q.exec();
        }
    } catch (const std::exception &e) {
        const QString reason = QString::fromUtf8(e.what());
        logDatabaseError(reason);
        return reason;
    } catch (...) {
        const QString reason = QStringLiteral("Unbekannter Fehler");
        logDatabaseError(reason);
        return reason;
    }
    // Reached only after a successful write; after a failure the theme on display stays as it was.
    m_registry.themeModeProvider().update(werte.themeMode);
    return std::nullopt;
}

// Unlike rowOf, this does not fall back once a default musician exists: if that musician has no
// row, the theme follows the system, whatever other rows hold.
ThemeMode EinstellungenService::startupTheme(IBenutzerRepository &benutzer, IEinstellungenRepository &einstellungen)
{
    // Nobody is signed in yet: the default musician is sought among all musicians.
    std::optional<Einstellungen> row;
    if (const std::optional<Benutzer> standard = benutzer.getDefault()) {
        // Only the default musician's own row counts, not those of other musicians.
        if (standard->benutzerId)
            row = einstellungen.getByBenutzerId(standard->benutzerId);
    } else {
        const QList<Einstellungen> all = einstellungen.getAll();
        for (const Einstellungen &e : all) {
            if (!e.benutzerId) {
                row = e;
                break;
            }
        }
        // Reached with no row only if every row belongs to a musician; then the first of them
        // decides.
        if (!row && !all.isEmpty())
            row = all.first();
    }
    if (row && row->themeMode) {
        if (const std::optional<ThemeMode> mode = themeModeFromIndex(*row->themeMode))
            return *mode;
    }
    return ThemeMode::System;
}

void EinstellungenService::applyStartupTheme(Registry &registry)
{
    registry.themeModeProvider().update(
        startupTheme(registry.benutzerRepositoryProvider(), registry.einstellungenRepositoryProvider()));
}

QString EinstellungenService::kmText(std::optional<double> km)
{
    if (!km || !std::isfinite(*km))
        return QString();
    const double value = *km;
    // Whole numbers go through an integer, so 12.0 shows as "12". The limit keeps the cast within
    // the range of qint64; larger values take the general format below, as does 12.5, shown as
    // "12,5".
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<double> EinstellungenService::parseKm(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Blank text is tested first, because parseKm gives none for it too and the field would otherwise
// be told that it holds no number.
QString EinstellungenService::kmAbMessage(const QString &ab)
{
    if (ab.trimmed().isEmpty())
        return kBitteWert;
    if (!parseKm(ab))
        return kKeineZahl;
    return QString();
}

QString EinstellungenService::kmBisMessage(const QString &bis, const QString &ab)
{
    if (bis.trimmed().isEmpty())
        return kBitteWert;
    const std::optional<double> bisKm = parseKm(bis);
    if (!bisKm)
        return kKeineZahl;
    // The upper limit must be strictly greater: from 10 to 10 is refused, from 10 to 10,5 is fine.
    // If the lower field holds no number, the comparison is skipped, and kmAbMessage reports that
    // field.
    const std::optional<double> abKm = parseKm(ab);
    if (abKm && !(*bisKm > *abKm))
        return kNichtGroesser;
    return QString();
}
