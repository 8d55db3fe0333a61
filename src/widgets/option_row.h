#pragma once

#include <QAbstractButton>

class QBoxLayout;
class QLabel;

// A settings row with a title and an optional subtitle below it, the whole row one checkable button:
// a click anywhere on it, or Space, chooses it, and Tab stops at every row. Screen readers hear the
// title as its name and the subtitle as its description.
//   Radio:  a radio mark before the text; put the rows of one choice into an exclusive QButtonGroup.
//   Switch: an on/off switch after the text.
class OptionRow : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Kind
    {
        Radio,
        Switch
    };

    OptionRow(Kind kind, const QString &title, const QString &subtitle = QString(), QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString title() const;
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void focusInEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Where the radio mark or the switch is drawn.
    QRect markRect() const;

    Kind m_kind;
    QLabel *m_title;
    QLabel *m_subtitle;
    bool m_hovered = false;
};
