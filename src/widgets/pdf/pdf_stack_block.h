#pragma once

#include <memory>
#include <vector>

#include "widgets/pdf/pdf_block.h"

// Blocks one below the other that stay together on one page, optionally inside a frame (a rule on
// all four sides) with inner space.
class PdfStackBlock : public PdfBlock
{
public:
    static constexpr qreal kFramePenWidth = 0.75;

    explicit PdfStackBlock(bool framed = false, qreal padding = 0) : m_framed(framed), m_padding(padding) {}

    void add(std::unique_ptr<PdfBlock> block);

    QList<qreal> layout(const PdfCanvas &canvas, qreal width) override;
    void paintPiece(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft, int index) const override;

private:
    qreal inset() const { return m_padding + (m_framed ? kFramePenWidth : 0); }

    bool m_framed;
    qreal m_padding;
    std::vector<std::unique_ptr<PdfBlock>> m_children;
    std::vector<QList<qreal>> m_heights;
    qreal m_width = 0;
    qreal m_height = 0;
};
