#pragma once

#include <QList>
#include <QWidget>

#include "app/screen_context.h"
#include "services/sicherung/sicherungskopien_dienst.h"

class BusyButton;
class QLabel;
class QListWidget;

// "Sicherungskopien" on the backup screen, for administrators only (a restore replaces every
// account's data): the copies beside the store, newest first, with date and time, reason and the
// number of services and musicians read from each copy. A damaged copy is shown as such and cannot
// be chosen. "Wiederherstellen" asks, saves the current store as a copy, replaces the store by the
// chosen copy and starts the program again at "/". Reading and copying run on a worker thread.
class SicherungskopienAbschnitt : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitel = QStringLiteral("Sicherungskopien");
    static inline const QString kWiederhergestellt = QStringLiteral("Sicherungskopie wiederhergestellt.");

    explicit SicherungskopienAbschnitt(ScreenContext context, QWidget *parent = nullptr);

    // Reads the list anew in the background.
    void laden();
    // Asks for the chosen copy and restores it.
    void wiederherstellen();

    // The text of a row of the list.
    static QString zeile(const SicherungskopienDienst::Eintrag &eintrag);
    static QString anlassText(SicherungsAnlass anlass);

    bool isLoading() const { return m_loading; }
    bool isRestoring() const { return m_restoring; }
    QListWidget *liste() const { return m_liste; }
    QLabel *statusLabel() const { return m_status; }
    BusyButton *restoreButton() const { return m_restore; }
    const QList<SicherungskopienDienst::Eintrag> &eintraege() const { return m_eintraege; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void faerben();
    void zeigen(const QList<SicherungskopienDienst::Eintrag> &eintraege);
    void fertig(const QString &fehler);
    void auswahlGeaendert();

    ScreenContext m_ctx;
    QLabel *m_status;
    QListWidget *m_liste;
    BusyButton *m_restore;
    QList<SicherungskopienDienst::Eintrag> m_eintraege;
    bool m_loading = false;
    bool m_restoring = false;
};
