#pragma once

#include <QPointer>
#include <QWidget>

class QParallelAnimationGroup;
class QPropertyAnimation;

// Shows a drawer over a screen: the screen is dimmed, the drawer slides in from the left or right
// edge. Escape or a click on the dimmed part closes it. While it is open, the focus stays in the
// drawer (Tab cycles through its entries); on closing, it returns to where it was in the screen.
// The host deletes itself (and the drawer) once it has closed.
class DrawerHost : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal dim READ dim WRITE setDim)
public:
    static constexpr int kDrawerWidth = 300;
    static constexpr int kAnimationMs = 200;
    static constexpr qreal kDimOpacity = 0.32;

    // Takes over the drawer and opens it over the screen.
    static DrawerHost *open(QWidget *screen, QWidget *drawer, Qt::Edge edge);

    void close();
    bool isOpen() const { return !m_closing; }
    QWidget *drawer() const { return m_drawer; }
    Qt::Edge edge() const { return m_edge; }

    qreal dim() const { return m_dim; }
    void setDim(qreal dim);

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    DrawerHost(QWidget *screen, QWidget *drawer, Qt::Edge edge);
    QPoint shownPos() const;
    QPoint hiddenPos() const;
    void placeDrawer();
    void animate(bool in);
    void finishClosing();

    QPointer<QWidget> m_screen;
    QWidget *m_drawer;
    Qt::Edge m_edge;
    QPointer<QWidget> m_previousFocus;
    QParallelAnimationGroup *m_animation;
    QPropertyAnimation *m_slide;
    QPropertyAnimation *m_fade;
    qreal m_dim = 0.0;
    bool m_closing = false;
};
