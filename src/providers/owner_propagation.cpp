/*
 * Turns each sign-in change into an owner id and sets it on five data-access objects, so that they
 * are scoped alike. install() makes the connection; apply() then runs on each signal.
 */
#include "providers/owner_propagation.h"

#include "database/daos/benutzer_dao.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/einstellungen_dao.h"
#include "database/daos/entgelt_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"

std::optional<qint64> OwnerPropagation::resolveOwnerId(const std::optional<AppUser> &user)
{
    // Nobody and an administrator both give none; an ordinary account with id 7 gives 7.
    if (!user || user->isAdmin())
        return std::nullopt;
    return user->userId;
}

void OwnerPropagation::apply(Registry &registry, std::optional<qint64> ownerId)
{
    registry.benutzerDaoProvider().setOwnerId(ownerId);
    registry.entgeltDaoProvider().setOwnerId(ownerId);
    registry.gemeindeDaoProvider().setOwnerId(ownerId);
    registry.diensteDaoProvider().setOwnerId(ownerId);
    registry.einstellungenDaoProvider().setOwnerId(ownerId);
}

void OwnerPropagation::install(Registry &registry)
{
    // First use creates the notifier, whose session check is deferred, so the connection below
    // stands before its result arrives.
    AuthNotifier &auth = registry.authStateProvider();
    QObject::connect(&auth, &AuthNotifier::stateChanged, &registry, [&registry](const AuthState &state) {
        apply(registry, resolveOwnerId(state.user));
    }, Qt::DirectConnection);
}
