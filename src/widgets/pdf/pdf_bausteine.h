#pragma once

#include <QString>
#include <memory>

#include "widgets/pdf/pdf_paragraph.h"
#include "widgets/pdf/pdf_table_block.h"

// The building blocks of printed forms, in the faces of PdfFonts (10 pt unless stated). Each answers
// a block for a PdfPageFlow (or a PdfStackBlock).

// Empty vertical space of hoehe points.
std::unique_ptr<PdfBlock> pdfAbstand(qreal hoehe = 12);
// A full-width paragraph, left-aligned, regular face.
std::unique_ptr<PdfParagraph> pdfTextLinksbuendig(const QString &text, qreal fontsize = 10);
// The same in bold at 12 points.
std::unique_ptr<PdfParagraph> pdfTextLinksbuendigGross(const QString &text);
// A heading in bold 16 that moves to the next page with what follows it.
std::unique_ptr<PdfParagraph> pdfUeberschrift(const QString &text);
// A black rule of 251 points to write on, directly below the block above it.
std::unique_ptr<PdfBlock> pdfZeichneLinie();
// A tick box of 13 x 13 points, standing on the baseline of the line it is added to.
PdfParagraph &pdfCheckbox(PdfParagraph &zeile, bool angekreuzt);
// One row of three columns: textEins (ersteSpaltenBreite wide), wert centred in bold monospace
// (100 wide), and beschreibung with textVier below it in the rest.
std::unique_ptr<PdfTableBlock> pdfDreiSpaltenTable(const QString &beschreibung, const QString &wert,
                                                   qreal ersteSpaltenBreite = 10,
                                                   const QString &textEins = QStringLiteral("*"),
                                                   const QString &textVier = QString());
// Lines for place and date at the left margin and for the signature at the right margin, at 8 points.
std::unique_ptr<PdfTableBlock> pdfDatumUnterschrift();
