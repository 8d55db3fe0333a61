/*
 * Assembles form pieces from paragraphs, tables, a spacer and a rule, with the text fonts taken
 * from PdfFonts. The caller owns each returned block through its unique_ptr; pdfCheckbox instead
 * adds to a paragraph the caller already holds.
 */
#include "widgets/pdf/pdf_bausteine.h"

#include "widgets/pdf/pdf_fonts.h"
#include "widgets/pdf/pdf_rule_block.h"
#include "widgets/pdf/pdf_spacer_block.h"

std::unique_ptr<PdfBlock> pdfAbstand(qreal hoehe)
{
    return std::make_unique<PdfSpacerBlock>(hoehe);
}

std::unique_ptr<PdfParagraph> pdfTextLinksbuendig(const QString &text, qreal fontsize)
{
    return std::make_unique<PdfParagraph>(text, PdfFonts::font(fontsize));
}

std::unique_ptr<PdfParagraph> pdfTextLinksbuendigGross(const QString &text)
{
    return std::make_unique<PdfParagraph>(text, PdfFonts::font(12, true));
}

std::unique_ptr<PdfParagraph> pdfUeberschrift(const QString &text)
{
    auto heading = std::make_unique<PdfParagraph>(text, PdfFonts::font(16, true));
    // Without this a heading could end a page with its text on the next.
    heading->setKeepWithNext(true);
    return heading;
}

std::unique_ptr<PdfBlock> pdfZeichneLinie()
{
    return std::make_unique<PdfRuleBlock>();
}

PdfParagraph &pdfCheckbox(PdfParagraph &zeile, bool angekreuzt)
{
    return zeile.addTickBox(angekreuzt);
}

std::unique_ptr<PdfTableBlock> pdfDreiSpaltenTable(const QString &beschreibung, const QString &wert,
                                                   qreal ersteSpaltenBreite, const QString &textEins,
                                                   const QString &textVier)
{
    // The columns run in another order than the parameters: textEins, wert, then the description,
    // which comes first in the signature.
    auto table = std::make_unique<PdfTableBlock>(QList<PdfTableBlock::Column>{
        PdfTableBlock::fixed(ersteSpaltenBreite), PdfTableBlock::fixed(100), PdfTableBlock::share()});
    const QFont text = PdfFonts::font(PdfFonts::kDefaultPointSize);
    // An empty textVier adds no line break, so the cell gets no blank last line.
    const QString description = textVier.isEmpty() ? beschreibung : beschreibung + QLatin1Char('\n') + textVier;
    table->addRow({PdfParagraph(textEins, text), PdfParagraph(wert, PdfFonts::monospaceBold(10), Qt::AlignHCenter),
                   PdfParagraph(description, text)});
    return table;
}

std::unique_ptr<PdfTableBlock> pdfDatumUnterschrift()
{
    // The outer columns are as wide as their text and the middle one takes the rest, which pushes
    // the signature to the right margin.
    auto table = std::make_unique<PdfTableBlock>(
        QList<PdfTableBlock::Column>{PdfTableBlock::content(), PdfTableBlock::share(), PdfTableBlock::content()});
    const QFont small = PdfFonts::font(8);
    const QString line(42, QLatin1Char('_'));
    // The empty paragraph holds the middle column's place, so the signature lands in the third.
    table->addRow({PdfParagraph(line + QStringLiteral("\nOrt, Datum"), small), PdfParagraph(),
                   PdfParagraph(line + QStringLiteral("\nUnterschrift"), small)});
    return table;
}
