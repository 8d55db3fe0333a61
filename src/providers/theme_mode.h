#pragma once

#include <optional>

// The window's theme. The settings store it as the index light 0, dark 1, system 2.
enum class ThemeMode { Light = 0, Dark = 1, System = 2 };

inline std::optional<ThemeMode> themeModeFromIndex(long long index)
{
    switch (index) {
        case 0:
            return ThemeMode::Light;
        case 1:
            return ThemeMode::Dark;
        case 2:
            return ThemeMode::System;
        default:
            return std::nullopt;
    }
}
