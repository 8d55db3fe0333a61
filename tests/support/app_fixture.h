#pragma once

#include <QFuture>
#include <QtTest>
#include <memory>
#include <optional>

#include "app/my_app.h"
#include "app/navigator.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "support/test_database.h"
#include "support/test_platform.h"

// A whole program over a temporary database and test doubles of the platform.
struct AppFixture
{
    TestPlatform platform;
    TestDatabase database;
    Registry registry{platform.platform(), &database.db()};
    std::unique_ptr<MyApp> app;

    AppFixture() { app = std::make_unique<MyApp>(registry, *qApp); }

    Navigator &navigator() { return app->navigator(); }
    AuthNotifier &auth() { return registry.authStateProvider(); }

    // Waits for a future that completes through the event loop.
    template <typename T>
    static T await(QFuture<T> future)
    {
        if (!QTest::qWaitFor([&future] { return future.isFinished(); }, 15000))
            qFatal("future did not finish");
        return future.result();
    }
};
