#pragma once

#include <QWidget>

class QButtonGroup;
class QPushButton;

// The two-segment switch "Liste" | "Kalender" above the services: the segment of the screen shown is
// checked; checking the other (by click, keyboard or a screen reader's toggle) asks for that view.
class AnsichtUmschalter : public QWidget
{
    Q_OBJECT
public:
    enum Ansicht
    {
        Liste = 0,
        Kalender = 1,
    };

    AnsichtUmschalter(Ansicht aktuell, QWidget *parent = nullptr);

    QPushButton *segment(Ansicht ansicht) const;
    void refreshTheme();

signals:
    void gewaehlt(AnsichtUmschalter::Ansicht ansicht);

private:
    QButtonGroup *m_gruppe;
    Ansicht m_aktuell;
};
