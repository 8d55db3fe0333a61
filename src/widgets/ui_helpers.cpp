/*
 * Small helpers for widgets: the width of the surrounding window, a picture cut to a circle, a
 * tooltip text shown as typed, and keyboard scrolling for a label inside a scroll area. The last
 * one works through ScrollKeys, an event filter on the label that turns key presses into actions
 * of the area's vertical scroll bar.
 */
#include "widgets/ui_helpers.h"

#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QWidget>

namespace {

// Scrolls an area with the keys a reader expects while its text has the focus.
class ScrollKeys : public QObject
{
public:
    ScrollKeys(QScrollArea *area, QObject *parent) : QObject(parent), m_area(area) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys with Ctrl, Shift or Alt go on to the text, so selecting and copying by keyboard
        // still work. The keypad flag is ignored, since arrow keys may carry it.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        static const QHash<int, QAbstractSlider::SliderAction> actions{
            {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
            {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
            {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
            {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
            {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
            {Qt::Key_End, QAbstractSlider::SliderToMaximum}};
        const auto action = actions.constFind(key->key());
        if (action == actions.constEnd())
            return false;
        m_area->verticalScrollBar()->triggerAction(*action);
        // The key is used up here; otherwise the label would handle it as well.
        return true;
    }

private:
    QScrollArea *m_area;
};

}  // namespace

int UIHelpers::pageWidth(const QWidget *widget)
{
    if (!widget)
        return 0;
    return widget->window()->width();
}

QPixmap UIHelpers::roundPicture(const QString &resource, int size, qreal devicePixelRatio)
{
    const QPixmap source(resource);
    if (source.isNull() || size <= 0)
        return {};
    // Drawing happens in device pixels: size 40 at a ratio of 1.5 gives 60. The lower bound of 1
    // keeps the pixmap from being empty.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    // The shorter side fills the circle and the longer one sticks out evenly: 300 x 200 becomes 90
    // x 60 for 60 pixels, drawn at x = -15.
    const QPixmap scaled = source.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap round(pixels, pixels);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, pixels, pixels));
    painter.setClipPath(circle);
    painter.drawPixmap((pixels - scaled.width()) / 2, (pixels - scaled.height()) / 2, scaled);
    painter.end();
    // Set only after painting, because a painter on a pixmap with a ratio would scale the pixel
    // coordinates used above.
    round.setDevicePixelRatio(devicePixelRatio);
    return round;
}

QString UIHelpers::plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

void UIHelpers::makeScrollingText(QScrollArea *area, QLabel *text)
{
    area->setFocusPolicy(Qt::NoFocus);
    text->setFocusPolicy(Qt::StrongFocus);
    text->setProperty("role", QStringLiteral("scrollText"));
    // The filter is a child of the text and is deleted with it; the area must outlive the filter's
    // use.
    text->installEventFilter(new ScrollKeys(area, text));
}
