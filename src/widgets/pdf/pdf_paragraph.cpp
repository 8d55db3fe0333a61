/*
 * Breaks text runs, tick boxes and fields into lines and paints them. atoms() cuts the runs into
 * measured atoms, layout() gathers these into lines, with splitWide() for overlong words, and
 * finishLine() fixes each line's height, atom positions and alignment offset. The painting methods
 * and height() read the lines of the last layout(), so it must run first, and again after a change
 * to the runs, the alignment or the minimum metrics. Atoms name their run by index and take font
 * and kind from there.
 */
#include "widgets/pdf/pdf_paragraph.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include "widgets/pdf/pdf_canvas.h"
#include "widgets/pdf/pdf_rule_block.h"

namespace {

// Slack for rounding: without it, a word whose width adds up to exactly the line width could wrap.
constexpr qreal kTolerance = 0.01;
constexpr qreal kBoxPenWidth = 0.75;
constexpr qreal kTickPenWidth = 2;

qsizetype trailingBlanks(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(text.size() - 1 - n) == QLatin1Char(' '))
        ++n;
    return n;
}

// Text as typed may hold carriage returns and tabs: a line break stays one, any other control
// character becomes a blank instead of an empty box in the print.
QString printable(QString text)
{
    // Pairs go first: the loop below would turn one "\r\n" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : text) {
        if (c == QLatin1Char('\r'))
            c = QLatin1Char('\n');
        else if (c.category() == QChar::Other_Control && c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

void paintTickBox(QPainter &painter, const QRectF &box, bool ticked)
{
    painter.save();
    if (ticked) {
        painter.fillRect(box, Qt::black);
        // The tick through (2, 6.5), (4.33, 3.25) and (11, 9.75) of a box whose y axis points up.
        const auto at = [&box](qreal x, qreal yUp) { return QPointF(box.left() + x, box.bottom() - yUp); };
        QPainterPath tick(at(2, 6.5));
        tick.lineTo(at(13.0 / 3.0, 3.25));
        tick.lineTo(at(11, 9.75));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, kTickPenWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPath(tick);
    } else {
        // The outline as a filled ring inside the box: as large as a ticked box, and drawn by every
        // viewer at every zoom (thin strokes on pixel edges may vanish on screen).
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        ring.addRect(box);
        ring.addRect(box.adjusted(kBoxPenWidth, kBoxPenWidth, -kBoxPenWidth, -kBoxPenWidth));
        painter.fillPath(ring, Qt::black);
    }
    painter.restore();
}

}  // namespace

PdfParagraph::PdfParagraph(const QString &text, const QFont &font, Qt::Alignment alignment) : m_alignment(alignment)
{
    addText(text, font);
}

PdfParagraph &PdfParagraph::addText(const QString &text, const QFont &font, bool underline)
{
    Run run;
    run.text = text;
    run.font = font;
    run.underline = underline;
    m_runs.append(run);
    return *this;
}

PdfParagraph &PdfParagraph::addTickBox(bool ticked)
{
    Run run;
    run.kind = Kind::TickBox;
    run.ticked = ticked;
    m_runs.append(run);
    return *this;
}

PdfParagraph &PdfParagraph::addField(const QString &text, const QFont &font, qreal minWidth)
{
    Run run;
    run.kind = Kind::Field;
    run.text = text;
    run.font = font;
    run.minWidth = minWidth;
    m_runs.append(run);
    return *this;
}

void PdfParagraph::setMinimumLineMetrics(qreal ascent, qreal descent)
{
    m_minAscent = ascent;
    m_minDescent = descent;
}

QPair<qreal, qreal> PdfParagraph::fontExtents(const PdfCanvas &canvas) const
{
    qreal ascent = 0;
    qreal descent = 0;
    for (const Run &run : m_runs) {
        if (run.kind == Kind::TickBox) {
            ascent = qMax(ascent, kTickBoxSize);
            continue;
        }
        const QFontMetricsF fm = canvas.metrics(run.font);
        ascent = qMax(ascent, fm.ascent());
        descent = qMax(descent, fm.descent());
    }
    return {ascent, descent};
}

// Works on one run at a time: "Ja, bitte" gives "Ja, " and "bitte". A word written in two runs
// becomes two atoms, with no break allowed between them.
QList<PdfParagraph::Atom> PdfParagraph::atoms(const PdfCanvas &canvas) const
{
    QList<Atom> out;
    for (int r = 0; r < m_runs.size(); ++r) {
        const Run &run = m_runs.at(r);
        if (run.kind == Kind::TickBox) {
            // Boxes and fields allow no break after them, so a box stays with a word that touches
            // it. A blank at the start of the next run is an atom of its own and does allow the
            // break.
            out.append(Atom{r, QString(), kTickBoxSize, 0, false, false});
            continue;
        }
        const QFontMetricsF fm = canvas.metrics(run.font);
        if (run.kind == Kind::Field) {
            out.append(Atom{r, run.text, qMax(fm.horizontalAdvance(run.text), run.minWidth), 0, false, false});
            continue;
        }
        const QStringList segments = printable(run.text).split(QLatin1Char('\n'));
        for (int s = 0; s < segments.size(); ++s) {
            if (s > 0)
                out.append(Atom{r, QString(), 0, 0, false, true});
            const QString &segment = segments.at(s);
            // Words with the blanks that follow them; an empty segment still gives its line a height.
            qsizetype start = 0;
            // Runs once even for an empty segment, so "A\n" makes two lines, the second one blank.
            do {
                qsizetype end = start;
                while (end < segment.size() && segment.at(end) != QLatin1Char(' '))
                    ++end;
                while (end < segment.size() && segment.at(end) == QLatin1Char(' '))
                    ++end;
                const QString token = segment.mid(start, end - start);
                const qsizetype blanks = trailingBlanks(token);
                const qreal width = fm.horizontalAdvance(token);
                const qreal trailing = blanks > 0 ? width - fm.horizontalAdvance(token.left(token.size() - blanks)) : 0;
                out.append(Atom{r, token, width, trailing, blanks > 0, false});
                start = end;
            } while (start < segment.size());
        }
    }
    return out;
}

// Returns the longest parts that fit, then the rest, which keeps the word's trailing blanks and
// break permission. If four characters of equal width fill the line, ten of them come back as 4, 4
// and 2.
QList<PdfParagraph::Atom> PdfParagraph::splitWide(const PdfCanvas &canvas, const Atom &atom, qreal width) const
{
    // A word wider than the whole line is broken between its characters.
    const QFontMetricsF fm = canvas.metrics(m_runs.at(atom.run).font);
    QList<Atom> pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, atom.text);
    qsizetype start = 0;
    qsizetype lastFit = -1;
    for (qsizetype pos = finder.toNextBoundary(); pos > 0; pos = finder.toNextBoundary()) {
        // Testing lastFit > start gives each part at least one character, even where that alone is
        // wider than the line.
        if (fm.horizontalAdvance(atom.text.mid(start, pos - start)) > width + kTolerance && lastFit > start) {
            const QString part = atom.text.mid(start, lastFit - start);
            pieces.append(Atom{atom.run, part, fm.horizontalAdvance(part), 0, true, false});
            start = lastFit;
        }
        lastFit = pos;
    }
    Atom rest = atom;
    rest.text = atom.text.mid(start);
    rest.width = fm.horizontalAdvance(rest.text);
    pieces.append(rest);
    return pieces;
}

void PdfParagraph::finishLine(const PdfCanvas &canvas, Line &line, qreal width) const
{
    line.ascent = m_minAscent;
    line.descent = m_minDescent;
    qreal x = 0;
    line.x.clear();
    for (const Atom &atom : std::as_const(line.atoms)) {
        line.x.append(x);
        x += atom.width;
        const Run &run = m_runs.at(atom.run);
        if (run.kind == Kind::TickBox) {
            line.ascent = qMax(line.ascent, kTickBoxSize);
            continue;
        }
        const QFontMetricsF fm = canvas.metrics(run.font);
        line.ascent = qMax(line.ascent, fm.ascent());
        line.descent = qMax(line.descent, fm.descent());
        // The rule is stroked centred on the underline position, so half its pen reaches lower;
        // adding the full pen width leaves 0.25 points to spare.
        if (run.kind == Kind::Field)
            line.descent = qMax(line.descent, fm.underlinePos() + PdfRuleBlock::kPenWidth);
    }
    // Blanks at the end do not count, so right-aligned text ends at the margin. Of a width of 100,
    // atoms of 62 with 2 of trailing blanks leave 40 free: the offset is 20 when centred, 40 when
    // right-aligned.
    const qreal used = line.atoms.isEmpty() ? 0 : x - line.atoms.last().trailing;
    const qreal free = qMax<qreal>(0, width - used);
    if (m_alignment & Qt::AlignHCenter)
        line.offset = free / 2;
    else if (m_alignment & Qt::AlignRight)
        line.offset = free;
    else
        line.offset = 0;
}

// Fills lines greedily: an atom joins the current line unless its visible part no longer fits.
// Returns one piece per line; a paragraph without runs has none, one with an empty text has a
// single blank line.
QList<qreal> PdfParagraph::layout(const PdfCanvas &canvas, qreal width)
{
    m_lines.clear();
    Line line;
    qreal lineWidth = 0;
    const auto close = [&] {
        finishLine(canvas, line, width);
        m_lines.append(line);
        line = Line();
        lineWidth = 0;
    };

    QList<Atom> pending = atoms(canvas);
    for (qsizetype i = 0; i < pending.size(); ++i) {
        Atom atom = pending.at(i);
        if (atom.hardBreak) {
            if (line.atoms.isEmpty()) {
                // An empty line keeps the height of the face it is written in.
                line.atoms.append(Atom{atom.run, QString(), 0, 0, false, false});
            }
            close();
            continue;
        }
        if (m_runs.at(atom.run).kind == Kind::Text && atom.width - atom.trailing > width + kTolerance) {
            const QList<Atom> pieces = splitWide(canvas, atom, width);
            // The parts take the word's place in the queue, and the following rounds handle them
            // like other atoms. A single part means the word cannot be split further, so it stays
            // as it is.
            if (pieces.size() > 1) {
                pending.remove(i, 1);
                for (qsizetype k = 0; k < pieces.size(); ++k)
                    pending.insert(i + k, pieces.at(k));
                atom = pending.at(i);
            }
        }
        // Trailing blanks may hang over the edge: with 70 of 100 used, an atom of 33 that ends in
        // 3 of blanks still fits.
        if (!line.atoms.isEmpty() && lineWidth + atom.width - atom.trailing > width + kTolerance) {
            // Break after the last atom that allows it; what follows moves to the next line.
            qsizetype breakAt = -1;
            for (qsizetype k = line.atoms.size() - 1; k >= 0; --k) {
                if (line.atoms.at(k).breakAfter) {
                    breakAt = k;
                    break;
                }
            }
            // With no permitted break the line runs on over the edge. For "sehr wich" followed by
            // "tig" in another face, the break goes after "sehr " and "wich" moves down to join
            // "tig".
            if (breakAt >= 0) {
                // Copied out before close(), which empties the line.
                const QList<Atom> carried = line.atoms.mid(breakAt + 1);
                line.atoms.resize(breakAt + 1);
                close();
                for (const Atom &c : carried) {
                    line.atoms.append(c);
                    lineWidth += c.width;
                }
            }
        }
        line.atoms.append(atom);
        lineWidth += atom.width;
    }
    if (!line.atoms.isEmpty())
        close();

    QList<qreal> heights;
    heights.reserve(m_lines.size());
    for (const Line &l : std::as_const(m_lines))
        heights.append(l.height());
    return heights;
}

// Measures the same atoms as layout() but ends lines at hard breaks only. Just the last atom's
// blanks are taken off, since those between words take up room.
qreal PdfParagraph::naturalWidth(const PdfCanvas &canvas) const
{
    qreal widest = 0;
    qreal current = 0;
    qreal trailing = 0;
    for (const Atom &atom : atoms(canvas)) {
        if (atom.hardBreak) {
            widest = qMax(widest, current - trailing);
            current = 0;
            trailing = 0;
            continue;
        }
        current += atom.width;
        trailing = atom.trailing;
    }
    return qMax(widest, current - trailing);
}

qreal PdfParagraph::height() const
{
    qreal h = 0;
    for (const Line &l : m_lines)
        h += l.height();
    return h;
}

void PdfParagraph::paintPiece(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft, int index) const
{
    if (index >= 0 && index < m_lines.size())
        paintLine(painter, canvas, m_lines.at(index), topLeft);
}

void PdfParagraph::paintAll(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft) const
{
    for (const Line &line : m_lines) {
        paintLine(painter, canvas, line, topLeft);
        topLeft.ry() += line.height();
    }
}

void PdfParagraph::paintLine(QPainter &painter, const PdfCanvas &canvas, const Line &line, QPointF topLeft) const
{
    const qreal baseline = topLeft.y() + line.ascent;
    const qreal left = topLeft.x() + line.offset;
    painter.save();
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < line.atoms.size(); ++i) {
        const Atom &atom = line.atoms.at(i);
        const Run &run = m_runs.at(atom.run);
        const qreal x = left + line.x.at(i);
        switch (run.kind) {
            case Kind::TickBox:
                paintTickBox(painter, QRectF(x, baseline - kTickBoxSize, kTickBoxSize, kTickBoxSize), run.ticked);
                break;
            case Kind::Field: {
                painter.setFont(canvas.deviceFont(run.font));
                if (!atom.text.isEmpty())
                    painter.drawText(QPointF(x, baseline), atom.text);
                // The atom's width is the larger of text and minWidth, so the rule spans a long
                // text in full and an empty field at its minimum.
                PdfRuleBlock::stroke(painter, QPointF(x, baseline + canvas.metrics(run.font).underlinePos()),
                                     atom.width);
                break;
            }
            case Kind::Text: {
                // The words of one run on one line go out as one text, as they were written.
                QString text = atom.text;
                qsizetype j = i + 1;
                // Only the first atom's x places the joined text. Its words stand where they were
                // measured as long as the font adds no kerning or ligatures across them.
                while (j < line.atoms.size() && line.atoms.at(j).run == atom.run)
                    text += line.atoms.at(j++).text;
                i = j - 1;
                // Blanks are cut only at the end of the line, where an underline would run on past
                // the last word; before another run they stay.
                if (j == line.atoms.size())
                    text.chop(trailingBlanks(text));
                // Leaves the switch, not the loop: a blank line paints nothing but has kept its
                // height.
                if (text.isEmpty())
                    break;
                QFont font = canvas.deviceFont(run.font);
                font.setUnderline(run.underline);
                painter.setFont(font);
                painter.drawText(QPointF(x, baseline), text);
                break;
            }
        }
    }
    painter.restore();
}
