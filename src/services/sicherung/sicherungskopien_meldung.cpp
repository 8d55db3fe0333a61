#include "services/sicherung/sicherungskopien_meldung.h"

#include <QCoreApplication>
#include <QDebug>

SicherungskopienMeldung &SicherungskopienMeldung::instanz()
{
    // Made on first use; moved to the main thread so that queued announcements reach the window.
    static SicherungskopienMeldung *meldung = [] {
        auto *m = new SicherungskopienMeldung;
        if (QCoreApplication::instance())
            m->moveToThread(QCoreApplication::instance()->thread());
        return m;
    }();
    return *meldung;
}

void SicherungskopienMeldung::fehlgeschlagen(const QString &grund)
{
    const QString text = kNichtAngelegt + grund;
    qWarning().noquote() << text;
    if (m_gemeldet.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this, [this, text] { emit anzeigen(text); }, Qt::QueuedConnection);
}
