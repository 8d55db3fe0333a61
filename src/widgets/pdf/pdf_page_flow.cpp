#include "widgets/pdf/pdf_page_flow.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <numeric>
#include <stdexcept>

#include "widgets/pdf/pdf_canvas.h"

namespace {

// Rounding in the measured heights must not push a piece that fits exactly onto the next page.
constexpr qreal kTolerance = 0.01;

qreal sum(const QList<qreal> &heights)
{
    return std::accumulate(heights.cbegin(), heights.cend(), 0.0);
}

}  // namespace

PdfPageFlow::PdfPageFlow(QPainter &painter, QPagedPaintDevice &device, QSizeF pageSize, QMarginsF margins)
    : m_painter(painter), m_device(device), m_pageSize(pageSize), m_margins(margins), m_y(margins.top())
{
}

PdfPageFlow::~PdfPageFlow() = default;

void PdfPageFlow::add(std::unique_ptr<PdfBlock> block)
{
    if (block)
        m_blocks.push_back(std::move(block));
}

void PdfPageFlow::startNewPage()
{
    m_blocks.push_back(nullptr);
}

bool PdfPageFlow::atPageTop() const
{
    return m_y <= m_margins.top() + kTolerance;
}

void PdfPageFlow::newPage()
{
    if (!m_device.newPage())
        throw std::runtime_error("Das Gerät konnte keine neue Seite beginnen.");
    ++m_pageCount;
    m_y = m_margins.top();
    m_pageUsed = false;
}

qreal PdfPageFlow::followingStart(std::size_t next) const
{
    // The gaps and headings that follow (and blocks of one piece kept with what follows them), and
    // the first piece of the content after them.
    qreal height = 0;
    for (std::size_t i = next; i < m_blocks.size(); ++i) {
        const PdfBlock *block = m_blocks[i].get();
        if (!block)
            break;
        const QList<qreal> &heights = m_heights[i];
        if (block->droppedAtPageTop() || (block->keepWithNext() && heights.size() == 1)) {
            height += sum(heights);
            continue;
        }
        if (!heights.isEmpty())
            height += heights.first();
        break;
    }
    return height;
}

void PdfPageFlow::finish()
{
    const PdfCanvas canvas(&m_device);
    const qreal width = contentWidth();
    m_heights.clear();
    m_heights.reserve(m_blocks.size());
    for (const auto &block : m_blocks)
        m_heights.push_back(block ? block->layout(canvas, width) : QList<qreal>());

    const qreal bottom = m_pageSize.height() - m_margins.bottom();
    const auto paint = [&](const PdfBlock &block, int index, bool repeated) {
        m_painter.save();
        m_painter.scale(canvas.scale(), canvas.scale());
        const QPointF topLeft(m_margins.left(), m_y);
        if (repeated)
            block.paintRepeated(m_painter, canvas, topLeft);
        else
            block.paintPiece(m_painter, canvas, topLeft, index);
        m_painter.restore();
        m_pageUsed = true;
    };

    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const PdfBlock *block = m_blocks[i].get();
        if (!block) {
            if (m_pageUsed)
                newPage();
            continue;
        }
        const QList<qreal> &heights = m_heights[i];
        if (block->droppedAtPageTop()) {
            if (atPageTop())
                continue;
            // A gap that does not fit ends the page; what follows begins the next one.
            m_y = qMin(m_y + sum(heights), bottom + kTolerance);
            continue;
        }
        const int last = static_cast<int>(heights.size()) - 1;
        for (int p = 0; p <= last; ++p) {
            // The last piece of a block kept with what follows (all of a heading) moves on with it.
            const qreal needed = heights[p] + (block->keepWithNext() && p == last ? followingStart(i + 1) : 0);
            if (m_y + needed > bottom + kTolerance && !atPageTop()) {
                newPage();
                if (p > 0 && block->repeatedHeight() > 0) {
                    paint(*block, p, true);
                    m_y += block->repeatedHeight();
                }
            }
            paint(*block, p, false);
            m_y += heights[p];
        }
    }
    m_blocks.clear();
    m_heights.clear();
}
