#pragma once

#include <QObject>
#include <QString>
#include <atomic>

// Failed safety copies: each one is logged; the first of a run is also announced to the window,
// later ones only logged, so that a full disk does not interrupt the work again and again.
// May be called from any thread; the signal arrives on the thread of the instance.
class SicherungskopienMeldung : public QObject
{
    Q_OBJECT
public:
    static inline const QString kNichtAngelegt = QStringLiteral("Sicherungskopie konnte nicht angelegt werden: ");

    static SicherungskopienMeldung &instanz();

    void fehlgeschlagen(const QString &grund);
    bool schonGemeldet() const { return m_gemeldet.load(); }
    // A new run (for tests that start the program several times in one process).
    void neuerLauf() { m_gemeldet.store(false); }

signals:
    void anzeigen(const QString &text);

private:
    using QObject::QObject;
    std::atomic<bool> m_gemeldet{false};
};
