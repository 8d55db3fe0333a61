#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

// A screen's title bar: optional back arrow, title on the left, icon buttons on the right.
class TitleBar : public QFrame
{
    Q_OBJECT
public:
    explicit TitleBar(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // Shows the back arrow ("Zurück"); clicking it emits backRequested.
    void setBackVisible(bool visible);
    // An icon button with an accessible name and tooltip, added at the right edge.
    QToolButton *addIconButton(const QString &iconName, const QString &accessibleName, const QString &toolTip = QString());
    // The screen's "Hilfe" button at the right edge: opens the help dialog on the topic over the screen.
    QToolButton *addHelpButton(QWidget *screen, const QString &topic);
    // An icon button at the left edge, before the title (the main screen's menu).
    QToolButton *addLeadingIconButton(const QString &iconName, const QString &accessibleName);
    void addTrailingWidget(QWidget *widget);
    // A picture painted behind the bar (stretched to cover it).
    void setBackgroundPicture(const QString &resourcePath);

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Icons are drawn in the theme's text colour; a theme change redraws them.
    void changeEvent(QEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QToolButton *m_back;
    QLabel *m_title;
    QString m_picture;
    QList<QPair<QToolButton *, QString>> m_icons;
};
