#pragma once

#include <QIcon>
#include <QPushButton>

class ProgressRing;

// A button that, while busy, is disabled and shows a small progress circle instead of its label;
// with a busy text, the circle takes the place of the icon beside that text.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BusyButton(const QString &text, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The text shown beside the circle while busy ("Exportiere…"); empty: the circle alone.
    void setBusyText(const QString &text) { m_busyText = text; }
    // The icon beside the label while not busy.
    void setIdleIcon(const QIcon &icon);
    ProgressRing *ring() const { return m_ring; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeRing();

    QString m_label;
    QString m_busyText;
    QIcon m_icon;
    ProgressRing *m_ring;
    bool m_busy = false;
};
