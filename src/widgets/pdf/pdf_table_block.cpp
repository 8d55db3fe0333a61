#include "widgets/pdf/pdf_table_block.h"

PdfTableBlock::PdfTableBlock(QList<Column> columns, qreal columnGap, qreal rowGap)
    : m_columns(std::move(columns)), m_columnGap(columnGap), m_rowGap(rowGap)
{
}

void PdfTableBlock::addRow(QList<PdfParagraph> cells)
{
    cells.resize(m_columns.size());
    m_rows.push_back(std::move(cells));
}

QList<qreal> PdfTableBlock::computeWidths(const PdfCanvas &canvas, qreal width) const
{
    QList<qreal> widths(m_columns.size(), 0);
    qreal free = width - m_columnGap * qMax<qsizetype>(0, m_columns.size() - 1);
    qreal shares = 0;
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        const Column &column = m_columns.at(c);
        switch (column.kind) {
            case Column::Kind::Fixed:
                widths[c] = column.value;
                break;
            case Column::Kind::Content:
                for (const QList<PdfParagraph> &row : m_rows)
                    widths[c] = qMax(widths[c], row.at(c).naturalWidth(canvas));
                break;
            case Column::Kind::Share:
                shares += column.value;
                continue;
        }
        free -= widths[c];
    }
    if (shares > 0) {
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            if (m_columns.at(c).kind == Column::Kind::Share)
                widths[c] = qMax<qreal>(0, free) * m_columns.at(c).value / shares;
        }
    }
    return widths;
}

QList<qreal> PdfTableBlock::layout(const PdfCanvas &canvas, qreal width)
{
    m_widths = computeWidths(canvas, width);
    m_rowHeights.clear();
    for (QList<PdfParagraph> &row : m_rows) {
        qreal ascent = 0;
        qreal descent = 0;
        for (const PdfParagraph &cell : row) {
            const auto [a, d] = cell.fontExtents(canvas);
            ascent = qMax(ascent, a);
            descent = qMax(descent, d);
        }
        qreal height = 0;
        for (qsizetype c = 0; c < row.size(); ++c) {
            row[c].setMinimumLineMetrics(ascent, descent);
            row[c].layout(canvas, m_widths.at(c));
            height = qMax(height, row[c].height());
        }
        m_rowHeights.append(height + m_rowGap);
    }

    const int header = headerRows();
    m_headerHeight = 0;
    for (int r = 0; r < header; ++r)
        m_headerHeight += m_rowHeights.at(r);
    QList<qreal> pieces;
    if (m_rows.empty())
        return pieces;
    // The header rows and the first row below them form the first piece.
    const int firstBody = qMin(header, static_cast<int>(m_rows.size()) - 1);
    pieces.append(m_headerHeight + (firstBody >= header ? m_rowHeights.at(firstBody) : 0));
    for (int r = firstBody + 1; r < static_cast<int>(m_rows.size()); ++r)
        pieces.append(m_rowHeights.at(r));
    return pieces;
}

void PdfTableBlock::paintRow(QPainter &painter, const PdfCanvas &canvas, int row, QPointF topLeft) const
{
    qreal x = topLeft.x();
    const QList<PdfParagraph> &cells = m_rows.at(row);
    for (qsizetype c = 0; c < cells.size(); ++c) {
        cells.at(c).paintAll(painter, canvas, QPointF(x, topLeft.y()));
        x += m_widths.at(c) + m_columnGap;
    }
}

void PdfTableBlock::paintRepeated(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft) const
{
    for (int r = 0; r < headerRows(); ++r) {
        paintRow(painter, canvas, r, topLeft);
        topLeft.ry() += m_rowHeights.at(r);
    }
}

void PdfTableBlock::paintPiece(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft, int index) const
{
    const int header = headerRows();
    const int firstBody = qMin(header, static_cast<int>(m_rows.size()) - 1);
    if (index == 0) {
        paintRepeated(painter, canvas, topLeft);
        if (firstBody >= header)
            paintRow(painter, canvas, firstBody, topLeft + QPointF(0, m_headerHeight));
        return;
    }
    paintRow(painter, canvas, firstBody + index, topLeft);
}
