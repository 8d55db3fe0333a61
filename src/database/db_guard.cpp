/*
 * Writes a caught failure and the current call stack to Qt's warning log.
 */
#include "database/db_guard.h"

#include <QDebug>

#include "database/stack_trace.h"

void logDatabaseError(const QString &error)
{
    qWarning().noquote() << QStringLiteral("Database error: ") + error + QLatin1Char('\n') + StackTrace::capture(2);
}
