#pragma once

#include <QList>
#include <QPointF>

class PdfCanvas;
class QPainter;

// One piece of printed content, laid out top to bottom by a PdfPageFlow. All lengths are points.
// A block consists of pieces (the lines of a text, the rows of a table); a page may break between
// two pieces but never inside one, so a block that must stay whole has a single piece.
class PdfBlock
{
public:
    virtual ~PdfBlock() = default;

    // Lays the block out for the content width and answers the height of each piece, top to bottom.
    virtual QList<qreal> layout(const PdfCanvas &canvas, qreal width) = 0;
    // Paints one piece (as laid out last) with its top left corner at topLeft.
    virtual void paintPiece(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft, int index) const = 0;

    // What the block repeats at the top of a page on which it continues (a table's header).
    virtual qreal repeatedHeight() const { return 0; }
    virtual void paintRepeated(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft) const {}

    // A heading: the flow moves it to the next page unless the start of what follows fits below it.
    // A block of several pieces moves only its last piece on with what follows.
    bool keepWithNext() const { return m_keepWithNext; }
    void setKeepWithNext(bool keep) { m_keepWithNext = keep; }
    // Space that is not needed at the top of a page (a gap between blocks).
    bool droppedAtPageTop() const { return m_droppedAtPageTop; }
    void setDroppedAtPageTop(bool dropped) { m_droppedAtPageTop = dropped; }

private:
    bool m_keepWithNext = false;
    bool m_droppedAtPageTop = false;
};
