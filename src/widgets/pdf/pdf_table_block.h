#pragma once

#include <QList>
#include <vector>

#include "widgets/pdf/pdf_block.h"
#include "widgets/pdf/pdf_paragraph.h"

// A table without rules: one paragraph per cell, the lines of a row on common baselines. It splits
// between rows; its header rows stay with the first row below them and are repeated at the top of
// every page on which the table continues.
class PdfTableBlock : public PdfBlock
{
public:
    struct Column
    {
        enum class Kind
        {
            Fixed,
            Content,
            Share
        };
        Kind kind = Kind::Share;
        qreal value = 1;  // the width of a fixed column, the share of the free width of a shared one
    };
    static Column fixed(qreal width) { return {Column::Kind::Fixed, width}; }
    // As wide as the widest cell of the column.
    static Column content() { return {Column::Kind::Content, 0}; }
    static Column share(qreal share = 1) { return {Column::Kind::Share, share}; }

    // columnGap: space between two columns; rowGap: space below every row.
    explicit PdfTableBlock(QList<Column> columns, qreal columnGap = 0, qreal rowGap = 0);

    // The first rows added are header rows.
    void setHeaderRowCount(int count) { m_headerRows = count; }
    // One paragraph per column; missing cells stay empty.
    void addRow(QList<PdfParagraph> cells);
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    QList<qreal> layout(const PdfCanvas &canvas, qreal width) override;
    void paintPiece(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft, int index) const override;
    qreal repeatedHeight() const override { return m_headerHeight; }
    void paintRepeated(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft) const override;

    // The column widths as laid out last.
    const QList<qreal> &columnWidths() const { return m_widths; }

private:
    QList<qreal> computeWidths(const PdfCanvas &canvas, qreal width) const;
    void paintRow(QPainter &painter, const PdfCanvas &canvas, int row, QPointF topLeft) const;
    int headerRows() const { return qMin<int>(m_headerRows, static_cast<int>(m_rows.size())); }

    QList<Column> m_columns;
    qreal m_columnGap;
    qreal m_rowGap;
    int m_headerRows = 0;
    std::vector<QList<PdfParagraph>> m_rows;
    QList<qreal> m_widths;
    QList<qreal> m_rowHeights;
    qreal m_headerHeight = 0;
};
