#pragma once

#include "widgets/pdf/pdf_block.h"

// A line to write on by hand, stroked at the top of the block, which takes no height of its own.
class PdfRuleBlock : public PdfBlock
{
public:
    static constexpr qreal kLength = 251;
    static constexpr qreal kPenWidth = 0.5;

    explicit PdfRuleBlock(qreal length = kLength) : m_length(length) {}

    QList<qreal> layout(const PdfCanvas &, qreal) override { return {0.0}; }
    void paintPiece(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft, int index) const override;

    // Strokes a rule of this look from start, to the right; shared with the fields of a paragraph.
    static void stroke(QPainter &painter, QPointF start, qreal length);

private:
    qreal m_length;
};
