#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <memory>
#include <vector>

#include "widgets/pdf/pdf_block.h"

class QPagedPaintDevice;
class QPainter;

// Lays blocks out from top to bottom over as many pages as they need, on any paged device (a
// QPdfWriter, a QPrinter) with an active painter. Every length is in points. A piece of a block that
// does not fit below what is already on the page starts a new page; a heading (the last piece of a
// block kept with what follows) moves on with the start of what follows it; gaps are left out at the
// top of a page.
class PdfPageFlow
{
public:
    // pageSize: the device's page in points; margins: kept free on every page.
    PdfPageFlow(QPainter &painter, QPagedPaintDevice &device, QSizeF pageSize, QMarginsF margins);
    ~PdfPageFlow();

    qreal contentWidth() const { return m_pageSize.width() - m_margins.left() - m_margins.right(); }

    void add(std::unique_ptr<PdfBlock> block);
    // What is added next starts on a new page (unless the current page is still empty).
    void startNewPage();
    // Lays out and paints everything added so far. Throws std::runtime_error when the device
    // refuses a new page.
    void finish();

    int pageCount() const { return m_pageCount; }

private:
    qreal followingStart(std::size_t next) const;
    void newPage();
    bool atPageTop() const;

    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    QSizeF m_pageSize;
    QMarginsF m_margins;
    // A null entry stands for a page break.
    std::vector<std::unique_ptr<PdfBlock>> m_blocks;
    std::vector<QList<qreal>> m_heights;
    qreal m_y = 0;
    bool m_pageUsed = false;
    int m_pageCount = 1;
};
