/*
 * Turns the calling thread's stack into numbered lines with readable C++ names under glibc, and
 * into a fixed notice elsewhere.
 */
#include "database/stack_trace.h"

#include <QStringList>
#include <cstdlib>

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>
#endif

namespace {

#if defined(__GLIBC__)
// "binary(mangled+0x12) [0x...]" -> "binary(demangled+0x12) [0x...]"
QString demangleFrame(const char *line)
{
    QString text = QString::fromLocal8Bit(line);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype plus = text.indexOf(QLatin1Char('+'), open);
    // A frame without a symbol name, such as "binary(+0x12)", has the plus right behind the
    // bracket and stays as it is.
    if (open < 0 || plus <= open + 1)
        return text;
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        text.replace(open + 1, plus - open - 1, QString::fromLocal8Bit(demangled));
    }
    std::free(demangled);
    return text;
}
#endif

}  // namespace

QString StackTrace::capture(int skipFrames)
{
#if defined(__GLIBC__)
    void *frames[64];
    const int count = backtrace(frames, 64);
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return QStringLiteral("(kein Stack-Trace verfügbar)");
    QStringList lines;
    // Frame 0 is capture itself, so the default skip of 1 starts with its caller, printed as #0.
    for (int i = skipFrames; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - skipFrames).arg(demangleFrame(symbols[i]));
    // The strings lie in the same block as the array, so one free releases them all.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    Q_UNUSED(skipFrames);
    return QStringLiteral("(kein Stack-Trace verfügbar)");
#endif
}
