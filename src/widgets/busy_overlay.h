#pragma once

#include <QWidget>

class QLabel;

// Dims the whole screen and shows a card with a progress circle and a text; swallows input meanwhile.
class BusyOverlay : public QWidget
{
    Q_OBJECT
public:
    BusyOverlay(const QString &text, QWidget *screen);
    void setActive(bool active);
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
};
