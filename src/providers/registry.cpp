/*
 * Builds the shared objects on demand and hands out references to them. A request walks down its
 * dependencies: a repository asks for its data-access object, which asks for the database, and
 * what is created on the way is kept for later calls. The three lists differ: they are held weakly
 * and live only as long as some caller keeps the returned pointer.
 */
#include "providers/registry.h"

#include <stdexcept>

#include "database/app_database.h"
#include "database/daos/app_user_dao.h"
#include "database/daos/benutzer_dao.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/einstellungen_dao.h"
#include "database/daos/entgelt_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "providers/auth_notifier.h"
#include "repositories/auth_repository.h"
#include "repositories/benutzer_repository.h"
#include "repositories/dienste_repository.h"
#include "repositories/einstellungen_repository.h"
#include "repositories/entgelt_repository.h"
#include "repositories/gemeinde_repository.h"
#include "services/auth/session_service.h"

namespace {

// If make() throws, the slot stays empty and the next call tries again.
template <typename T, typename Make>
T &lazy(std::unique_ptr<T> &slot, Make make)
{
    if (!slot)
        slot = make();
    return *slot;
}

// While a holder exists, later callers get the same entry. Once the last one lets go, lock()
// yields null and a new entry is made, which runs load in its constructor; if that throws, the
// slot is not replaced.
template <typename T, typename Load>
std::shared_ptr<ListEntry<T>> watchList(std::weak_ptr<ListEntry<T>> &slot, Load load)
{
    if (auto held = slot.lock())
        return held;
    auto entry = std::make_shared<ListEntry<T>>(load);
    slot = entry;
    return entry;
}

}  // namespace

Registry::Registry(Platform platform, AppDatabase *database, QObject *parent)
    : QObject(parent), m_platform(platform), m_database(database)
{
}

// Defined here because the unique_ptr members need complete types, which the header only declares.
// Members are destroyed in reverse order, so the repositories go before the data-access objects
// they were built on.
Registry::~Registry() = default;

AppDatabase &Registry::appDatabaseProvider()
{
    if (!m_database)
        throw std::logic_error("Initialize AppDatabase before using this provider");
    return *m_database;
}

BenutzerDao &Registry::benutzerDaoProvider()
{
    return lazy(m_benutzerDao, [this] { return std::make_unique<BenutzerDao>(appDatabaseProvider()); });
}

GemeindeDao &Registry::gemeindeDaoProvider()
{
    return lazy(m_gemeindeDao, [this] { return std::make_unique<GemeindeDao>(appDatabaseProvider()); });
}

EntgeltDao &Registry::entgeltDaoProvider()
{
    return lazy(m_entgeltDao, [this] { return std::make_unique<EntgeltDao>(appDatabaseProvider()); });
}

DiensteDao &Registry::diensteDaoProvider()
{
    return lazy(m_diensteDao, [this] { return std::make_unique<DiensteDao>(appDatabaseProvider()); });
}

EinstellungenDao &Registry::einstellungenDaoProvider()
{
    return lazy(m_einstellungenDao, [this] { return std::make_unique<EinstellungenDao>(appDatabaseProvider()); });
}

IBenutzerRepository &Registry::benutzerRepositoryProvider()
{
    return lazy(m_benutzerRepository,
                [this] { return std::make_unique<BenutzerRepository>(benutzerDaoProvider()); });
}

IGemeindeRepository &Registry::gemeindeRepositoryProvider()
{
    return lazy(m_gemeindeRepository,
                [this] { return std::make_unique<GemeindeRepository>(gemeindeDaoProvider()); });
}

IEntgeltRepository &Registry::entgeltRepositoryProvider()
{
    return lazy(m_entgeltRepository, [this] { return std::make_unique<EntgeltRepository>(entgeltDaoProvider()); });
}

IDiensteRepository &Registry::diensteRepositoryProvider()
{
    return lazy(m_diensteRepository, [this] { return std::make_unique<DiensteRepository>(diensteDaoProvider()); });
}

IEinstellungenRepository &Registry::einstellungenRepositoryProvider()
{
    return lazy(m_einstellungenRepository, [this] {
        // A global database instance, if there is one, takes precedence over the one given to the
        // constructor.
        AppDatabase *db = AppDatabase::instance() ? AppDatabase::instance() : &appDatabaseProvider();
        // OwnerPropagation scopes only the object from einstellungenDaoProvider(), so it sets no
        // owner id on this second one. A member keeps it alive because the repository receives it
        // by reference.
        m_unscopedEinstellungenDao = std::make_unique<EinstellungenDao>(*db);
        return std::make_unique<EinstellungenRepository>(*m_unscopedEinstellungenDao);
    });
}

AppUserDao &Registry::appUserDaoProvider()
{
    return lazy(m_appUserDao, [this] { return std::make_unique<AppUserDao>(appDatabaseProvider()); });
}

IAuthRepository &Registry::authRepositoryProvider()
{
    return lazy(m_authRepository, [this] { return std::make_unique<AuthRepository>(appUserDaoProvider(), this); });
}

AuthNotifier &Registry::authStateProvider()
{
    if (!m_authNotifier) {
        // The repository is looked up only when the notifier calls, so creating the notifier does
        // not itself need the database.
        m_authNotifier = new AuthNotifier([this]() -> IAuthRepository & { return authRepositoryProvider(); }, this);
        m_authNotifier->build();
    }
    return *m_authNotifier;
}

SessionService &Registry::sessionService()
{
    // Dereferences the platform's preference store, so that pointer must be set before the first
    // call.
    return lazy(m_sessionService, [this] { return std::make_unique<SessionService>(*m_platform.preferences); });
}

std::shared_ptr<ListEntry<Benutzer>> Registry::benutzerListProvider()
{
    // The loader runs when a new entry is made and again on each invalidate(), going through the
    // repository every time.
    return watchList(m_benutzerList, [this] { return benutzerRepositoryProvider().getAll(); });
}

std::shared_ptr<ListEntry<Gemeinde>> Registry::gemeindeListProvider()
{
    return watchList(m_gemeindeList, [this] { return gemeindeRepositoryProvider().getAll(); });
}

std::shared_ptr<ListEntry<Entgelt>> Registry::entgeltListProvider()
{
    return watchList(m_entgeltList, [this] { return entgeltRepositoryProvider().getAll(); });
}
