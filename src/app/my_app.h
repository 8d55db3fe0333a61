#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "app/screen_context.h"
#include "providers/theme_mode.h"

class AuthRouteGuard;
class Navigator;
class QApplication;
class QStackedWidget;
class QWidget;
class Registry;
class SnackBarHost;

// The application object: window title, themes, locale, the route table and the home choice.
class MyApp : public QObject
{
    Q_OBJECT
public:
    static inline const QString kWindowTitle = QStringLiteral("Vestra Dienst");
    static constexpr int kThemeAnimationMs = 200;

    struct RouteSpec
    {
        QString title;  // handed to the screen, may be empty
        std::function<QWidget *(ScreenContext ctx, const QString &title)> build;
    };

    MyApp(Registry &registry, QApplication &app, QObject *parent = nullptr);
    ~MyApp() override;

    // Installs German texts for Qt's own dialogs; call before the first widget.
    static void installGermanLocale(QApplication &app);

    QWidget *window() const { return m_window; }
    Navigator &navigator() const { return *m_navigator; }
    SnackBarHost &snackBar() const { return *m_snackBar; }
    AuthRouteGuard &routeGuard() const { return *m_guard; }
    ScreenContext context() const;
    ThemeMode appliedTheme() const { return m_appliedTheme; }

    // The route table; unknown names build nothing.
    static const QHash<QString, RouteSpec> &routes();
    QWidget *buildRoute(const QString &name);

    // Shows the window with the home route "/".
    void start();

private:
    void applyTheme(bool animate);

    Registry &m_registry;
    QApplication &m_app;
    QWidget *m_window;
    QStackedWidget *m_stack;
    Navigator *m_navigator;
    SnackBarHost *m_snackBar;
    AuthRouteGuard *m_guard;
    ThemeMode m_appliedTheme = ThemeMode::System;
};
