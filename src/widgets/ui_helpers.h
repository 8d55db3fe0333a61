#pragma once

#include <QPixmap>
#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

// Sizes relative to the window, and the round pictures of the drawers and the about page.
class UIHelpers
{
public:
    // The current width of the window that shows the widget, in logical pixels.
    static int pageWidth(const QWidget *widget);

    // A picture from the program's assets (e.g. ":/assets/bilder/avatar.jpg"), scaled to cover a
    // circle of the given logical size and cut to it. A null pixmap if the picture cannot be read.
    static QPixmap roundPicture(const QString &resource, int size, qreal devicePixelRatio = 1.0);

    // A tooltip that shows a typed text exactly as typed. Tooltips guess at rich text: a text that
    // could be taken for markup is escaped into a paragraph; any other stays plain, since screen
    // readers announce a tooltip as the control's description and would read the markup aloud.
    static QString plainToolTip(const QString &text);

    // A longer text in a scrolling area as one stop for the keyboard: the text takes the focus
    // (a screen reader reads it out), shows it with an outline, and the arrow and page keys scroll
    // the area. The area itself is no stop of its own.
    static void makeScrollingText(QScrollArea *area, QLabel *text);
};
