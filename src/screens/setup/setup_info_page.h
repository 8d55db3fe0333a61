#pragma once

#include <QList>
#include <QWidget>

#include "screens/setup/setup_icon_label.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// A wizard page without fields: an optional large icon, a heading, a text and the buttons that lead
// on (welcome, choice of the pay table, done).
class SetupInfoPage : public QWidget
{
    Q_OBJECT
public:
    // iconName empty: no icon.
    SetupInfoPage(const QString &iconName, SetupIconLabel::ColorOf iconColor, const QString &iconDescription,
                  const QString &heading, const QString &text, QWidget *parent = nullptr);

    // A full-width button, added below the ones before it; the page takes ownership.
    QPushButton *addButton(QPushButton *button);
    // A text button, centred below the others.
    QPushButton *addTextButton(const QString &text);

    QLabel *headingLabel() const { return m_heading; }
    QLabel *textLabel() const { return m_text; }
    QWidget *firstField() const;

private:
    QVBoxLayout *m_col;
    QLabel *m_heading;
    QLabel *m_text;
    QList<QPushButton *> m_buttons;
};
