#pragma once

#include <QWidget>
#include <memory>

#include "models/benutzer.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "support/app_fixture.h"

// The program with a shown window whose first screen is a plain one (so every screen a test opens
// above it can be closed again), a signed-in administrator and one musician, flagged as default
// and made the current one.
struct SignedInApp
{
    std::unique_ptr<AppFixture> app;
    qint64 musiker = 0;

    SignedInApp() : app(std::make_unique<AppFixture>())
    {
        app->navigator().pushScreen(QStringLiteral("/"), new QWidget);
        app->app->window()->show();
        if (!QTest::qWaitForWindowExposed(app->app->window()))
            qFatal("window not shown");
        const auto error = AppFixture::await(app->auth().registerAccount(
            QStringLiteral("kantorin@example.de"), QStringLiteral("Geheim123"), QStringLiteral("Kantorin")));
        if (error)
            qFatal("account not registered: %s", qPrintable(*error));
        Benutzer b;
        b.vorname = QStringLiteral("Clara");
        b.nachname = QStringLiteral("Weber");
        b.name = QStringLiteral("Clara Weber");
        b.benutzerDefault = 1;
        musiker = app->registry.benutzerRepositoryProvider().insert(b);
        if (musiker < 1)
            qFatal("musician not stored");
        app->registry.aktuellerBenutzerProvider().update(musiker);
    }
};
