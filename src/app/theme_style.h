#pragma once

#include <QString>

#include "providers/theme_mode.h"
#include "widgets/theme_colors.h"

class QApplication;

// Light and dark theme of the window: palette, style sheet and font.
class ThemeStyle
{
public:
    // Loads the Source Sans Pro faces and maps the family "oskv" onto them. Needs a QGuiApplication.
    static void loadFonts();
    // Whether the operating system uses a dark scheme (the lightness of the platform's window colour).
    static bool systemPrefersDark();
    static ThemeColors colorsFor(ThemeMode mode);
    // The light theme uses Source Sans Pro, the dark theme the family "oskv" (the same faces).
    static QString fontFamilyFor(ThemeMode mode);
    static QString styleSheet(const ThemeColors &c);
    static void apply(QApplication &app, ThemeMode mode);

private:
    static inline bool s_systemDark = false;
    static inline bool s_systemDarkKnown = false;
};
