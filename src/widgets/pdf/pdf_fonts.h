#pragma once

#include <QFont>
#include <QString>

// The type faces of printed documents: the program's own Source Sans Pro from the resources, set up
// for print. Shaping is off, or the "ft" and "ff" ligatures would turn "Unterschrift" and
// "Zutreffendes" into text that a search in the PDF no longer finds; hinting is off, so that the
// widths measured for the layout are the widths the PDF shows. Needs a QGuiApplication.
class PdfFonts
{
public:
    // Registers the four faces (regular, bold, italic, bold italic) once per process; later calls
    // return at once. A missing face is logged and the system's sans serif stands in.
    static void ensureLoaded();
    // The family of the loaded faces ("Source Sans Pro").
    static QString family();
    static QFont font(qreal pointSize, bool bold = false, bool italic = false);
    // Figures in a column ("Courier New" where installed, otherwise the system's typewriter face).
    static QFont monospaceBold(qreal pointSize);

    static constexpr qreal kDefaultPointSize = 10.0;

private:
    static QFont prepared(QFont font, qreal pointSize);
};
