#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every message logged while it lives, so a test can see exactly what the guard wrote.
class DatabaseErrorCapture
{
public:
    DatabaseErrorCapture()
    {
        captured().clear();
        m_previous = qInstallMessageHandler(&collect);
    }
    ~DatabaseErrorCapture() { qInstallMessageHandler(m_previous); }
    DatabaseErrorCapture(const DatabaseErrorCapture &) = delete;
    DatabaseErrorCapture &operator=(const DatabaseErrorCapture &) = delete;

    QStringList messages() const { return captured(); }
    void clear() { captured().clear(); }
    int databaseErrorCount() const
    {
        int n = 0;
        for (const QString &message : captured())
            n += message.startsWith(QStringLiteral("Database error: ")) ? 1 : 0;
        return n;
    }
    // True when exactly one message was logged and it is a guard's error line.
    bool exactlyOneDatabaseError() const
    {
        return captured().size() == 1 && captured().first().startsWith(QStringLiteral("Database error: "));
    }

private:
    static QStringList &captured()
    {
        static QStringList messages;
        return messages;
    }
    static void collect(QtMsgType, const QMessageLogContext &, const QString &message) { captured().append(message); }

    QtMessageHandler m_previous = nullptr;
};
