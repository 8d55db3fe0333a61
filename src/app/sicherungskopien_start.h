#pragma once

class Registry;
class SnackBarHost;

// Safety copies in a running program: a failed copy is announced in the window's snack bar (once
// per run), and once the sign-in check has opened the store, the first start of a day makes the
// day's copy in the background. A store that could not be upgraded because its copy failed says
// so here.
class SicherungskopienStart
{
public:
    static void einrichten(Registry &registry, SnackBarHost &snackBar);
};
