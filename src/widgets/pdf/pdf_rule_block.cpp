#include "widgets/pdf/pdf_rule_block.h"

#include <QPainter>
#include <QPainterPath>

void PdfRuleBlock::paintPiece(QPainter &painter, const PdfCanvas &, QPointF topLeft, int) const
{
    stroke(painter, topLeft, m_length);
}

void PdfRuleBlock::stroke(QPainter &painter, QPointF start, qreal length)
{
    // Stroked, not filled: a filled path of no height would leave the line invisible.
    QPainterPath path(start);
    path.lineTo(start + QPointF(length, 0));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, kPenWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(path);
    painter.restore();
}
