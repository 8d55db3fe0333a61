#pragma once

class Navigator;
class Registry;
class SnackBarHost;

// What every screen is handed when it is built: the registry, the navigator and the snack bars.
struct ScreenContext
{
    Registry &registry;
    Navigator &navigator;
    SnackBarHost &snackBar;
};
