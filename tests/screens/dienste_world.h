/*
 * Runs the program for screen tests and puts known rows behind its screens. A test creates a
 * DiensteWorld, signs in, stores musicians, employers and pay entries, and hands the ids it gets
 * back to dienst() before it opens a screen by its route. The rows go in through the program's own
 * repositories, so screen and test share the fixture's database. A failed setup step ends the
 * process by qFatal. The free functions drive pop-up menus; whenMenuShows() has to be called
 * before the menu opens.
 */
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/my_app.h"
#include "app/navigator.h"
#include "models/benutzer.h"
#include "models/dienst.h"
#include "models/entgelt.h"
#include "models/gemeinde.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "support/app_fixture.h"
#include "widgets/snack_bar_host.h"

// The whole program over a temporary database, signed in, with the master data and services a test
// of the service list or the edit screen needs.
struct DiensteWorld
{
    std::unique_ptr<AppFixture> f = std::make_unique<AppFixture>();

    DiensteWorld()
    {
        // The tests write and read local times, so the zone decides the year of a service: 00:30
        // on 1 January 2024 in Berlin is 23:30 on 31 December 2023 in UTC.
        qputenv("TZ", "Europe/Berlin");
        f->app->window()->resize(1000, 760);
        f->app->window()->show();
        // QVERIFY would merely return from this constructor and let the test go on without a
        // window; qFatal stops the run.
        if (!QTest::qWaitForWindowExposed(f->app->window()))
            qFatal("window not shown");
    }

    Registry &registry() { return f->registry; }
    Navigator &navigator() { return f->navigator(); }
    SnackBarHost &snackBar() { return f->app->snackBar(); }
    QStringList snacks() { return snackBar().history(); }

    // The first account is an administrator and sees every row.
    void signInAdmin()
    {
        const auto error = AppFixture::await(f->auth().registerAccount(
            QStringLiteral("kantorin@example.de"), QStringLiteral("Geheim123"), QStringLiteral("Kantorin")));
        if (error)
            qFatal("%s", qPrintable(*error));
    }

    // A normal account, created by the administrator, signs in instead.
    qint64 signInNormalAccount()
    {
        signInAdmin();
        // A result that tests true is an error. The logout comes afterwards because the
        // administrator's session creates the account.
        if (f->auth().registerUser(QStringLiteral("organist@example.de"), QStringLiteral("Geheim123"),
                                   QStringLiteral("Organist"), AppUser::kRoleUser))
            qFatal("account not created");
        f->auth().logout();
        const auto error =
            AppFixture::await(f->auth().login(QStringLiteral("organist@example.de"), QStringLiteral("Geheim123")));
        if (error)
            qFatal("%s", qPrintable(*error));
        return f->auth().state().user->userId.value();
    }

    qint64 benutzer(const QString &name)
    {
        Benutzer b;
        b.vorname = QStringLiteral("Vorname");
        b.nachname = QStringLiteral("Nachname");
        b.name = name;
        const qint64 id = registry().benutzerRepositoryProvider().insert(b);
        if (id < 1)
            qFatal("musician not stored");
        return id;
    }

    qint64 gemeinde(const QString &name)
    {
        Gemeinde g;
        g.name = name;
        g.km = QStringLiteral("7");
        const qint64 id = registry().gemeindeRepositoryProvider().insert(g);
        if (id < 1)
            qFatal("employer not stored");
        return id;
    }

    qint64 entgelt(const QString &gruppe, const QString &art)
    {
        Entgelt e;
        e.gruppe = gruppe;
        e.artDesDienstes = art;
        e.stundenFaktor = 2.0;
        const qint64 id = registry().entgeltRepositoryProvider().insert(e);
        if (id < 1)
            qFatal("pay entry not stored");
        return id;
    }

    qint64 dienst(qint64 benutzerId, qint64 gemeindeId, qint64 entgeltId, const QDateTime &von, const QDateTime &bis,
                  std::optional<QString> km = std::nullopt, std::optional<QString> bemerkung = std::nullopt)
    {
        Dienst d;
        d.benutzerId = benutzerId;
        d.gemeindeId = gemeindeId;
        d.entgeltId = entgeltId;
        d.datumVon = von.toMSecsSinceEpoch();
        d.datumBis = bis.toMSecsSinceEpoch();
        // Milliseconds, like the two times: a service from 10:00 to 11:00 gets 3600000.
        d.stundenGenau = d.datumBis - d.datumVon;
        d.km = km;
        d.bemerkung = bemerkung;
        const qint64 id = registry().diensteRepositoryProvider().insert(d);
        if (id < 1)
            qFatal("service not stored");
        return id;
    }

    qint64 count(const QString &query) { return f->database.scalar(query); }

    // Another program holding the write lock until the returned connection is destroyed.
    std::unique_ptr<SQLite::Database> lockDatabase()
    {
        // Opened without OPEN_CREATE, so a wrong path throws instead of making an empty file.
        // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
        // first write; closing the connection rolls back and frees the lock.
        auto other = std::make_unique<SQLite::Database>(f->database.path().toStdString(), SQLite::OPEN_READWRITE);
        other->exec("BEGIN IMMEDIATE");
        return other;
    }

    // Opens a route as the program would and waits until it is on top.
    template <typename Screen>
    Screen *open(const QString &route)
    {
        auto *screen = qobject_cast<Screen *>(navigator().pushNamed(route));
        if (!screen)
            qFatal("%s not built", qPrintable(route));
        QCoreApplication::processEvents();
        return screen;
    }
};

// Acts on the next pop-up menu as soon as it is open (menus run their own event loop).
inline void whenMenuShows(std::function<void(QMenu *)> act, int timeoutMs = 5000)
{
    // No parent owns the timer; both ways out of the lambda stop it and delete it later, once its
    // own signal has been handled.
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, act, started, timeoutMs] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu && menu->isVisible()) {
            // Stopped before act() runs: act() may enter an event loop of its own, and the timer
            // would then fire again and act twice.
            timer->stop();
            timer->deleteLater();
            act(menu);
        } else if (started->elapsed() > timeoutMs) {
            // Gives up without calling act(), so the test has to notice by itself that no menu
            // came.
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// The texts of a menu's entries.
inline QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// Triggers the entry with this text (or closes the menu when there is none).
inline void chooseMenuEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            // Return on the active entry takes the menu's keyboard path, which triggers the action
            // and closes the menu. The text has to match in full.
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    menu->close();
}
