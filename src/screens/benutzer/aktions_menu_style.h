#pragma once

#include <QProxyStyle>

// Draws the destructive entries of an AktionsMenu in the theme's destructive colour, and the
// highlighted entry in the text colour made for the highlight. The program's style sheet gives every
// menu entry the one text colour, so the colours are set below it, just before an entry is drawn.
class AktionsMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // One instance for all menus, alive as long as the application.
    static AktionsMenuStyle *instance();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

private:
    AktionsMenuStyle();
};
