/*
 * Draws a list item from the title, subtitle and collision roles of AlleDiensteModel, with the
 * item's selection state shown as the tick. The static rectangle functions build on one another:
 * the card comes from the item, the menu button from the card, the tick box from the button, and
 * the text takes the width left over. sizeHint() and paint() must add up the same line heights and
 * gaps.
 */
#include "screens/dienste/dienst_card_delegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include "screens/dienste/alle_dienste_model.h"
#include "widgets/icons.h"
#include "widgets/theme_colors.h"

namespace {

constexpr int kGap = 4;       // above and below each card: 8 between two
constexpr int kPadding = 12;  // inside the card
constexpr int kButton = 36;   // the menu button's square
constexpr int kTick = 20;     // the tick box's square
constexpr int kRadius = 12;

}  // namespace

DienstCardDelegate::DienstCardDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QFont DienstCardDelegate::titleFont(const QFont &base) const
{
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

// Keeps one pixmap and remakes it when the colour or pixel ratio differs, so a change of theme is
// picked up at the next paint. The reference points to that one cache, so its content changes with
// such a call.
const QPixmap &DienstCardDelegate::moreSymbol(const QColor &color, qreal devicePixelRatio) const
{
    if (m_more.isNull() || m_moreColor != color || !qFuzzyCompare(m_moreRatio, devicePixelRatio)) {
        m_more = Icons::pixmap(QStringLiteral("more"), color, 24, devicePixelRatio);
        m_moreColor = color;
        m_moreRatio = devicePixelRatio;
    }
    return m_more;
}

QRect DienstCardDelegate::cardRect(const QRect &itemRect)
{
    return itemRect.adjusted(1, kGap, -1, -kGap);
}

QRect DienstCardDelegate::menuButtonRect(const QRect &itemRect)
{
    const QRect card = cardRect(itemRect);
    // For an item of 400 by 100 at the origin the card spans x 1 to 398 and y 4 to 95, so the
    // button starts at x 398 - 4 - 36 = 358 and y 49 - 18 = 31.
    return QRect(card.right() - 4 - kButton, card.center().y() - kButton / 2, kButton, kButton);
}

QRect DienstCardDelegate::tickRect(const QRect &itemRect)
{
    const QRect menu = menuButtonRect(itemRect);
    // center() rounds down for an even side, and the + 1 makes up for it: the button covers y 31
    // to 66, the box starts at 48 - 10 + 1 = 39 and covers 39 to 58, both around the same middle.
    return QRect(menu.left() - 12 - kTick, menu.center().y() - kTick / 2 + 1, kTick, kTick);
}

QSize DienstCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics title(titleFont(option.font));
    const QFontMetrics body(option.font);
    // The same sum as the steps of y in paint(): line spacings of 20 and 18 give 4 + 12 + 40 + 4 +
    // 36 + 12 + 4 = 112. A line added there needs its height here, or it would run over the card's
    // edge.
    const int height = kGap + kPadding + 2 * title.lineSpacing() + 4 + 2 * body.lineSpacing() + kPadding + kGap;
    return QSize(320, height);
}

void DienstCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ThemeColors &colors = ThemeColors::current();
    const bool ticked = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    const bool hovered = option.state & QStyle::State_MouseOver;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);

    const QRect card = cardRect(option.rect);
    QPainterPath outline;
    // Half a pixel inwards, so that the one pixel pen, which is centred on the path, covers whole
    // pixels instead of blurring over two.
    outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter->fillPath(outline, ticked ? colors.tint : colors.surface);
    painter->setPen(QPen(focused ? colors.primary : colors.divider, focused ? 2 : 1));
    painter->drawPath(outline);

    // Title and subtitle, each line cut with an ellipsis when the card is narrow. Names are the
    // user's own texts and drawn as they are.
    const QRect tick = tickRect(option.rect);
    const int textLeft = card.left() + kPadding + 4;
    // On an item 400 wide this is 326 - 12 - 17 = 297. The floor of 40 keeps the width from
    // turning negative in a very narrow list.
    const int textWidth = std::max(40, tick.left() - 12 - textLeft);
    const QFont bold = titleFont(option.font);
    const QFontMetrics titleMetrics(bold);
    const QFontMetrics bodyMetrics(option.font);
    const QStringList title = index.data(AlleDiensteModel::TitelRole).toString().split(QLatin1Char('\n'));
    const QStringList subtitle = index.data(AlleDiensteModel::UntertitelRole).toString().split(QLatin1Char('\n'));
    int y = card.top() + kPadding;
    painter->setFont(bold);
    painter->setPen(colors.text);
    // A service that collides with another carries a warning sign before its title.
    const bool kollidiert = !index.data(AlleDiensteModel::KollisionRole).toString().isEmpty();
    for (int i = 0; i < 2 && i < title.size(); ++i) {
        int left = textLeft;
        if (i == 0 && kollidiert) {
            const QString sign = QStringLiteral("⚠ ");
            painter->setPen(colors.warning);
            painter->drawText(QRect(left, y, textWidth, titleMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                              sign);
            left += titleMetrics.horizontalAdvance(sign);
            painter->setPen(colors.text);
        }
        const int width = textWidth - (left - textLeft);
        painter->drawText(QRect(left, y, width, titleMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(title.at(i), Qt::ElideRight, width));
        y += titleMetrics.lineSpacing();
    }
    y += 4;
    painter->setFont(option.font);
    painter->setPen(colors.secondaryText);
    // The subtitle ends in a line break, so split() gives an empty third part, which the limit of
    // 2 drops.
    for (int i = 0; i < 2 && i < subtitle.size(); ++i) {
        painter->drawText(QRect(textLeft, y, textWidth, bodyMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                          bodyMetrics.elidedText(subtitle.at(i), Qt::ElideRight, textWidth));
        y += bodyMetrics.lineSpacing();
    }

    // The tick box: filled in the primary colour with a check mark while ticked.
    const QRectF box = QRectF(tick).adjusted(1, 1, -1, -1);
    if (ticked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors.primary);
        painter->drawRoundedRect(box, 3, 3);
        painter->setPen(
            QPen(colors.dark ? QColor(Qt::black) : QColor(Qt::white), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = box.center();
        painter->drawPolyline(
            QPolygonF{QPointF(c.x() - 5, c.y()), QPointF(c.x() - 1.5, c.y() + 3.5), QPointF(c.x() + 5, c.y() - 4)});
    } else {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(colors.secondaryText, 2));
        painter->drawRoundedRect(box, 3, 3);
    }

    // The menu button, with a round highlight under the mouse.
    const QRect menu = menuButtonRect(option.rect);
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (hovered && view) {
        // The hover state covers the whole item, so the button needs the cursor's own position, in
        // viewport coordinates like option.rect.
        const QPoint mouse = view->viewport()->mapFromGlobal(QCursor::pos());
        if (menu.contains(mouse)) {
            QColor shade = colors.text;
            shade.setAlphaF(0.08f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(shade);
            painter->drawEllipse(menu);
        }
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // 11 instead of 12, again because center() rounds down: 375 - 11 = 364 lets the symbol span
    // 364 to 387, centred in the button's 358 to 393.
    painter->drawPixmap(QRect(menu.center().x() - 11, menu.center().y() - 11, 24, 24), moreSymbol(colors.text, dpr));
    painter->restore();
}
