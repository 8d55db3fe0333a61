#pragma once

#include "widgets/pdf/pdf_block.h"

// Empty vertical space; not needed at the top of a page.
class PdfSpacerBlock : public PdfBlock
{
public:
    explicit PdfSpacerBlock(qreal height) : m_height(height) { setDroppedAtPageTop(true); }

    QList<qreal> layout(const PdfCanvas &, qreal) override { return {m_height}; }
    void paintPiece(QPainter &, const PdfCanvas &, QPointF, int) const override {}

private:
    qreal m_height;
};
