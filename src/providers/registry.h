#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "models/benutzer.h"
#include "models/entgelt.h"
#include "models/gemeinde.h"
#include "platform/core/platform.h"
#include "providers/list_entry.h"
#include "providers/simple_notifier.h"
#include "providers/theme_mode.h"

class AppDatabase;
class AppUserDao;
class AuthNotifier;
class BenutzerDao;
class DiensteDao;
class EinstellungenDao;
class EntgeltDao;
class GemeindeDao;
class IAuthRepository;
class IBenutzerRepository;
class IDiensteRepository;
class IEinstellungenRepository;
class IEntgeltRepository;
class IGemeindeRepository;
class SessionService;

// The one registry of shared state per process. It owns the database entry, the data-access
// objects, the repositories and the shared values; each entry is created on its first use.
class Registry : public QObject
{
    Q_OBJECT
public:
    // database: placed by start-up; may be null only in tests that never touch it.
    Registry(Platform platform, AppDatabase *database, QObject *parent = nullptr);
    ~Registry() override;

    const Platform &platform() const { return m_platform; }

    // Throws std::logic_error "Initialize AppDatabase before using this provider" without a database.
    AppDatabase &appDatabaseProvider();
    SimpleNotifier<ThemeMode> &themeModeProvider() { return m_themeMode; }

    BenutzerDao &benutzerDaoProvider();
    GemeindeDao &gemeindeDaoProvider();
    EntgeltDao &entgeltDaoProvider();
    DiensteDao &diensteDaoProvider();
    EinstellungenDao &einstellungenDaoProvider();

    IBenutzerRepository &benutzerRepositoryProvider();
    IGemeindeRepository &gemeindeRepositoryProvider();
    IEntgeltRepository &entgeltRepositoryProvider();
    IDiensteRepository &diensteRepositoryProvider();
    // Around a data-access object of its own that is never scoped by owner.
    IEinstellungenRepository &einstellungenRepositoryProvider();

    AppUserDao &appUserDaoProvider();
    IAuthRepository &authRepositoryProvider();
    // The sign-in state holder; created (and its start-up check started) on first use.
    AuthNotifier &authStateProvider();
    SessionService &sessionService();

    SimpleNotifier<std::optional<qint64>> &aktuellerBenutzerProvider() { return m_aktuellerBenutzer; }
    SimpleNotifier<qint64> &editBenutzerItemProvider() { return m_editBenutzerItem; }
    SimpleNotifier<qint64> &editGemeindeItemProvider() { return m_editGemeindeItem; }
    SimpleNotifier<qint64> &editEntgelttabelleItemProvider() { return m_editEntgelttabelleItem; }
    SimpleNotifier<qint64> &zuBearbeitendeDienstIdProvider() { return m_zuBearbeitendeDienstId; }
    SimpleNotifier<QString> &defaultStundenFaktorProvider() { return m_defaultStundenFaktor; }

    // Held by the watching screens; released with the last of them and loaded anew afterwards.
    std::shared_ptr<ListEntry<Benutzer>> benutzerListProvider();
    std::shared_ptr<ListEntry<Gemeinde>> gemeindeListProvider();
    std::shared_ptr<ListEntry<Entgelt>> entgeltListProvider();

private:
    Platform m_platform;
    AppDatabase *m_database;

    SimpleNotifier<ThemeMode> m_themeMode{ThemeMode::System};
    SimpleNotifier<std::optional<qint64>> m_aktuellerBenutzer{std::optional<qint64>(0)};
    SimpleNotifier<qint64> m_editBenutzerItem{0};
    SimpleNotifier<qint64> m_editGemeindeItem{0};
    SimpleNotifier<qint64> m_editEntgelttabelleItem{0};
    SimpleNotifier<qint64> m_zuBearbeitendeDienstId{0};
    SimpleNotifier<QString> m_defaultStundenFaktor{QStringLiteral("1.5")};

    std::unique_ptr<BenutzerDao> m_benutzerDao;
    std::unique_ptr<GemeindeDao> m_gemeindeDao;
    std::unique_ptr<EntgeltDao> m_entgeltDao;
    std::unique_ptr<DiensteDao> m_diensteDao;
    std::unique_ptr<EinstellungenDao> m_einstellungenDao;
    std::unique_ptr<EinstellungenDao> m_unscopedEinstellungenDao;
    std::unique_ptr<IBenutzerRepository> m_benutzerRepository;
    std::unique_ptr<IGemeindeRepository> m_gemeindeRepository;
    std::unique_ptr<IEntgeltRepository> m_entgeltRepository;
    std::unique_ptr<IDiensteRepository> m_diensteRepository;
    std::unique_ptr<IEinstellungenRepository> m_einstellungenRepository;
    std::unique_ptr<AppUserDao> m_appUserDao;
    std::unique_ptr<IAuthRepository> m_authRepository;
    AuthNotifier *m_authNotifier = nullptr;  // child QObject
    std::unique_ptr<SessionService> m_sessionService;

    std::weak_ptr<ListEntry<Benutzer>> m_benutzerList;
    std::weak_ptr<ListEntry<Gemeinde>> m_gemeindeList;
    std::weak_ptr<ListEntry<Entgelt>> m_entgeltList;
};
