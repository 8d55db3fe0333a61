#pragma once

#include <optional>

#include "models/app_user.h"

class Registry;

// Keeps the owner id of the data-access objects in step with the signed-in account.
class OwnerPropagation
{
public:
    // None for nobody or an administrator (no filter), the account's id otherwise.
    static std::optional<qint64> resolveOwnerId(const std::optional<AppUser> &user);
    // Sets the owner id on every change of the sign-in state, synchronously.
    static void install(Registry &registry);
    static void apply(Registry &registry, std::optional<qint64> ownerId);
};
