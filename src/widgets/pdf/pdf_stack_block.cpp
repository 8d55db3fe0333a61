/*
 * Sets child blocks one below the other as a single piece, optionally inside a frame. layout()
 * records each child's piece heights and paintPiece() walks the same lists in the same order, so a
 * child added later needs a new layout() before painting.
 */
#include "widgets/pdf/pdf_stack_block.h"

#include <QPainter>

void PdfStackBlock::add(std::unique_ptr<PdfBlock> block)
{
    if (block)
        m_children.push_back(std::move(block));
}

QList<qreal> PdfStackBlock::layout(const PdfCanvas &canvas, qreal width)
{
    m_width = width;
    // Clamped, as a width below two insets would otherwise hand the children a negative one.
    const qreal innerWidth = qMax<qreal>(0, width - 2 * inset());
    m_heights.clear();
    // The inset counts at top and bottom: with 4, children of 10 and 20 make 4 + 10 + 20 + 4 = 38.
    m_height = 2 * inset();
    for (const auto &child : m_children) {
        m_heights.push_back(child->layout(canvas, innerWidth));
        for (qreal h : m_heights.back())
            m_height += h;
    }
    return {m_height};
}

void PdfStackBlock::paintPiece(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft, int) const
{
    if (m_framed) {
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, kFramePenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The rule lies inside the block, so its outer edges meet the margins exactly.
        const qreal half = kFramePenWidth / 2;
        painter.drawRect(QRectF(topLeft, QSizeF(m_width, m_height)).adjusted(half, half, -half, -half));
        painter.restore();
    }
    QPointF at = topLeft + QPointF(inset(), inset());
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const QList<qreal> &heights = m_heights[i];
        for (int p = 0; p < heights.size(); ++p) {
            m_children[i]->paintPiece(painter, canvas, at, p);
            at.ry() += heights[p];
        }
    }
}
