#pragma once

#include <QString>

// The call stack of the current thread as text, one frame per line, as well as the toolchain allows.
class StackTrace
{
public:
    static QString capture(int skipFrames = 1);
};
