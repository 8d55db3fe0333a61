#pragma once

#include <QPushButton>

class ProgressRing;

// A button that, while busy, is disabled and shows a small progress circle instead of its label.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BusyButton(const QString &text, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_label;
    ProgressRing *m_ring;
    bool m_busy = false;
};
