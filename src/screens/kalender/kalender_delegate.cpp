/*
 * Draws a day cell straight from the KalenderTag of the model and also answers where its services
 * lie. paint() and the hit test eintragAt() share sichtbar() and eintragRect(), so a click finds
 * exactly the line that was drawn, provided both get the same cell, font metrics and number of
 * services. The delegate keeps no state of its own between calls.
 */
#include "screens/kalender/kalender_delegate.h"

#include <QPainter>
#include <QPainterPath>

#include "screens/dienste/dienst_edit_seite.h"
#include "screens/kalender/kalender_model.h"
#include "widgets/theme_colors.h"

namespace {

constexpr int kPadding = 4;
constexpr int kDot = 8;

// Distance from the cell's top to the first service. With a font height of 16 it is 4 + 16 + 6 =
// 26.
int kopfHoehe(const QFontMetrics &metrics)
{
    return kPadding + metrics.height() + 6;
}

int zeilenHoehe(const QFontMetrics &metrics)
{
    return metrics.height() + 2;
}

}  // namespace

KalenderDelegate::KalenderDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Asks for room for the head and three lines: with a font height of 16 that is 26 + 3 * 18 + 4 =
// 84 pixels.
QSize KalenderDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics metrics(option.font);
    return QSize(100, kopfHoehe(metrics) + 3 * zeilenHoehe(metrics) + kPadding);
}

int KalenderDelegate::sichtbar(const QRect &cell, const QFontMetrics &metrics, int n)
{
    // A cell 84 high with a font height of 16 has (84 - 26 - 4) / 18 = 3 lines. Three services all
    // show; of five only two do, and the third line is left for the rest. The lower bound of 0
    // covers cells smaller than their head.
    const int zeilen = std::max(0, (cell.height() - kopfHoehe(metrics) - kPadding) / zeilenHoehe(metrics));
    if (n <= zeilen)
        return n;
    return std::max(0, zeilen - 1);
}

QRect KalenderDelegate::eintragRect(const QRect &cell, const QFontMetrics &metrics, int i)
{
    // The index may also be the number of shown services, which gives the line of the "weitere"
    // text.
    return QRect(cell.left() + kPadding, cell.top() + kopfHoehe(metrics) + i * zeilenHoehe(metrics),
                 cell.width() - 2 * kPadding, zeilenHoehe(metrics));
}

int KalenderDelegate::eintragAt(const QRect &cell, const QFontMetrics &metrics, int n, const QPoint &pos)
{
    // Only drawn services are tested, so a point on the "weitere" line gives -1, like one on the
    // head or the padding.
    const int shown = sichtbar(cell, metrics, n);
    for (int i = 0; i < shown; ++i) {
        if (eintragRect(cell, metrics, i).contains(pos))
            return i;
    }
    return -1;
}

QString KalenderDelegate::weitereText(int n)
{
    return QStringLiteral("+ %1 weitere").arg(n);
}

void KalenderDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view must use the KalenderModel directly; with a proxy model in between the cast fails
    // and the cell stays unpainted.
    const auto *model = qobject_cast<const KalenderModel *>(index.model());
    if (!model)
        return;
    const ThemeColors &colors = ThemeColors::current();
    const KalenderTag &tag = model->tagAt(index);
    const bool current = option.state & QStyle::State_HasFocus;
    const bool heute = tag.datum == model->heute();
    const QRect cell = option.rect;
    const QFontMetrics metrics(option.font);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(cell, tag.imMonat ? colors.surface : colors.window);
    painter->setPen(QPen(colors.divider, 1));
    // Only the right and bottom edges are drawn, as the neighbouring cells supply the other two.
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (current) {
        painter->setPen(QPen(colors.primary, 2));
        // A pen of width 2 reaches one pixel to each side of its path, so the inset of 1 keeps the
        // frame inside the cell.
        painter->drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
    }

    // The day's number; today on a round mark in the primary colour.
    const QString nummer = QString::number(tag.datum.day());
    QFont bold = option.font;
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics boldMetrics(bold);
    const int d = boldMetrics.height() + 2;
    // At least as wide as high, so that a narrow number gets a circle. With d = 18, a text width
    // of 7 gives 18 by 18, and one of 14 gives a pill of 22 by 18.
    const QRect nummerRect(cell.left() + kPadding, cell.top() + kPadding,
                           std::max(d, boldMetrics.horizontalAdvance(nummer) + 8), d);
    painter->setFont(bold);
    if (heute) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors.primary);
        painter->drawRoundedRect(nummerRect, d / 2.0, d / 2.0);
        painter->setPen(colors.dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white));
    } else {
        painter->setPen(tag.imMonat ? colors.text : colors.secondaryText);
    }
    painter->drawText(nummerRect, Qt::AlignCenter, nummer);

    painter->setFont(option.font);
    const QString stunden = KalenderMonat::stundenKurz(tag.dauerMs);
    if (!stunden.isEmpty()) {
        painter->setPen(colors.secondaryText);
        painter->drawText(
            QRect(nummerRect.right() + 4, cell.top() + kPadding, cell.right() - nummerRect.right() - 4 - kPadding, d),
            Qt::AlignRight | Qt::AlignVCenter, stunden);
    }

    // The services, as many as fit.
    const int n = int(tag.eintraege.size());
    const int shown = sichtbar(cell, metrics, n);
    for (int i = 0; i < shown; ++i) {
        const KalenderEintrag &e = tag.eintraege.at(i);
        const QRect r = eintragRect(cell, metrics, i);
        int x = r.left();
        painter->setPen(Qt::NoPen);
        painter->setBrush(DienstEditSeite::gruppenFarbe(e.gruppe, colors));
        painter->drawEllipse(QRectF(x, r.center().y() - kDot / 2.0 + 1, kDot, kDot));
        x += kDot + 4;
        if (!e.kollision.isEmpty()) {
            painter->setPen(colors.warning);
            const QString sign = QStringLiteral("⚠");
            painter->drawText(QRect(x, r.top(), metrics.horizontalAdvance(sign), r.height()), Qt::AlignVCenter, sign);
            // Moves the start of the text, so only colliding services give up width for the sign.
            x += metrics.horizontalAdvance(sign) + 2;
        }
        const QString zeit = QDateTime::fromMSecsSinceEpoch(e.von).toString(QStringLiteral("HH:mm"));
        painter->setPen(tag.imMonat ? colors.text : colors.secondaryText);
        const QString text = metrics.elidedText(zeit + QLatin1Char(' ') + e.gemeinde, Qt::ElideRight, r.right() - x);
        painter->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    if (shown < n) {
        const QRect r = eintragRect(cell, metrics, shown);
        painter->setPen(colors.primary);
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, weitereText(n - shown));
    }
    painter->restore();
}
