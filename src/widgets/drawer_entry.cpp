/*
 * Paints a drawer entry by hand on top of QAbstractButton, which supplies the clicking, the
 * pressed state and the Space key. The selection is stored in m_selected, but the painting, the
 * choice of icon and the accessible description ask isShownSelected(). A selected entry therefore
 * loses its mark while it is disabled and gets it back when enabled. iconPixmap() delivers the
 * icon already coloured, and paintEvent() puts it on top of the bands.
 */
#include "widgets/drawer_entry.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

namespace {

constexpr int kIconSize = 24;
constexpr int kIconLeft = 16;
// 16 + 24 + 12 = 52 px from the left edge.
constexpr int kTextLeft = kIconLeft + kIconSize + 12;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

}  // namespace

DrawerEntry::DrawerEntry(const QString &label, const QString &iconName, const QString &selectedIconName, bool selected,
                         QWidget *parent)
    : QAbstractButton(parent), m_iconName(iconName), m_selectedIconName(selectedIconName), m_selected(selected)
{
    setText(label);
    setAccessibleName(label);
    updateDescription();
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the entry when the mouse enters or leaves, which paintEvent() needs because
    // it reads underMouse().
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DrawerEntry::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateDescription();
    update();
}

void DrawerEntry::updateDescription()
{
    setAccessibleDescription(isShownSelected() ? QStringLiteral("ausgewählt") : QString());
}

void DrawerEntry::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Enabling or disabling changes isShownSelected() without a call of setSelected(), so the
    // description has to be renewed here.
    if (event->type() == QEvent::EnabledChange)
        updateDescription();
}

void DrawerEntry::setPicture(const QString &resource)
{
    m_picture = resource;
    update();
}

QSize DrawerEntry::sizeHint() const
{
    return {kTextLeft + fontMetrics().horizontalAdvance(text()) + 16, kHeight};
}

QSize DrawerEntry::minimumSizeHint() const
{
    // Leaves out the label's width, so the entry can become narrower than its text; paintEvent()
    // then cuts the text with an ellipsis.
    return {kTextLeft + 16, kHeight};
}

QPixmap DrawerEntry::iconPixmap(const QColor &color) const
{
    const qreal dpr = devicePixelRatioF();
    if (m_picture.isEmpty()) {
        const QString name = isShownSelected() && !m_selectedIconName.isEmpty() ? m_selectedIconName : m_iconName;
        return Icons::pixmap(name, color, kIconSize, dpr);
    }
    // At a ratio of 1.5 the picture is scaled to 36 device pixels; setting the ratio at the end
    // makes it count as 24 again when drawn.
    const int pixels = qRound(kIconSize * dpr);
    QPixmap picture = QPixmap(m_picture).scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A picture that cannot be loaded cannot be painted on either; paintEvent() leaves out a null
    // icon.
    if (picture.isNull())
        return picture;
    // Keep the picture's shape, take the colour of the icons.
    QPainter painter(&picture);
    // SourceIn weights the fill with the alpha already in the picture, so transparent parts stay
    // transparent. A fully opaque picture would come out as a plain rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), color);
    painter.end();
    picture.setDevicePixelRatio(dpr);
    return picture;
}

void DrawerEntry::paintEvent(QPaintEvent *)
{
    const ThemeColors &c = ThemeColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2 px focus pen reaches 1 px beyond its outline; the inset keeps it inside the widget. At
    // a height of 48 the band is 46 high with a radius of 23.
    const QRectF band = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = band.height() / 2;

    const bool selected = isShownSelected();
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.tint);
        painter.drawRoundedRect(band, radius, radius);
    }
    // Lies over the tint, so a selected entry also reacts to the mouse.
    if (isEnabled() && (isDown() || underMouse())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(c.text, isDown() ? 0.12 : 0.08));
        painter.drawRoundedRect(band, radius, radius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(c.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(band, radius, radius);
    }

    const QColor textColor = isEnabled() ? c.text : withAlpha(c.text, 0.38);
    const QColor iconColor = !isEnabled() ? withAlpha(c.secondaryText, 0.38) : selected ? c.primary : c.secondaryText;
    const QPixmap icon = iconPixmap(iconColor);
    if (!icon.isNull())
        painter.drawPixmap(kIconLeft, (height() - kIconSize) / 2, icon);

    QFont f = font();
    f.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(f);
    painter.setPen(textColor);
    const QRect textRect(kTextLeft, 0, width() - kTextLeft - 16, height());
    // Measured with the font that is drawn, as the heavier weight of a selected entry takes more
    // room.
    const QString shown = QFontMetrics(f).elidedText(text(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

void DrawerEntry::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad carries the keypad modifier, which must not count as a shortcut.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (isEnabled())
            click();
        // Accepted so that the key does not travel on to the parent widget.
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
