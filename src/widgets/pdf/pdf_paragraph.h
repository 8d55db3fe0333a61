#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <Qt>

#include "widgets/pdf/pdf_block.h"

// A paragraph of text runs in several faces and sizes on shared baselines, with tick boxes and fields
// (text written on a rule) in the line. It breaks lines at blanks and at "\n" and splits between its
// lines. Each run is drawn as plain text.
class PdfParagraph : public PdfBlock
{
public:
    static constexpr qreal kTickBoxSize = 13;

    PdfParagraph() = default;
    PdfParagraph(const QString &text, const QFont &font, Qt::Alignment alignment = Qt::AlignLeft);

    PdfParagraph &addText(const QString &text, const QFont &font, bool underline = false);
    // A box standing on the baseline, ticked or empty.
    PdfParagraph &addTickBox(bool ticked);
    // Text written on a rule that is at least minWidth long; an empty text leaves the rule to write on.
    PdfParagraph &addField(const QString &text, const QFont &font, qreal minWidth);

    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // Gives every line at least this room above and below its baseline; the cells of a table row use
    // it to put their lines on the same baselines.
    void setMinimumLineMetrics(qreal ascent, qreal descent);
    // The largest ascent and descent of the faces in the paragraph.
    QPair<qreal, qreal> fontExtents(const PdfCanvas &canvas) const;
    // The width of the widest line when nothing is wrapped.
    qreal naturalWidth(const PdfCanvas &canvas) const;

    QList<qreal> layout(const PdfCanvas &canvas, qreal width) override;
    void paintPiece(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft, int index) const override;
    // All lines, the first one's top at topLeft; for containers that keep the paragraph whole.
    void paintAll(QPainter &painter, const PdfCanvas &canvas, QPointF topLeft) const;
    // Total height as laid out last.
    qreal height() const;

private:
    enum class Kind
    {
        Text,
        TickBox,
        Field
    };
    struct Run
    {
        Kind kind = Kind::Text;
        QString text;
        QFont font;
        bool underline = false;
        bool ticked = false;
        qreal minWidth = 0;
    };
    // The smallest unit of line breaking: a word with its following blanks, a box, a field.
    struct Atom
    {
        int run = 0;
        QString text;
        qreal width = 0;
        qreal trailing = 0;  // width of the blanks at the end
        bool breakAfter = false;
        bool hardBreak = false;
    };
    struct Line
    {
        QList<Atom> atoms;
        QList<qreal> x;
        qreal ascent = 0;
        qreal descent = 0;
        qreal offset = 0;
        qreal height() const { return ascent + descent; }
    };

    QList<Atom> atoms(const PdfCanvas &canvas) const;
    QList<Atom> splitWide(const PdfCanvas &canvas, const Atom &atom, qreal width) const;
    void finishLine(const PdfCanvas &canvas, Line &line, qreal width) const;
    void paintLine(QPainter &painter, const PdfCanvas &canvas, const Line &line, QPointF topLeft) const;

    QList<Run> m_runs;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    qreal m_minAscent = 0;
    qreal m_minDescent = 0;
    QList<Line> m_lines;
};
