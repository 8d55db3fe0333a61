/*
 * Registers the embedded faces with Qt's font database on first use and builds the fonts for
 * print. Both font makers end in prepared(), so they share the same print settings. font() asks
 * family() for the name, which loads the faces first, so callers need no set-up call of their own.
 */
#include "widgets/pdf/pdf_fonts.h"

#include <QDebug>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>
#include <mutex>

namespace {

const char *const kFaces[] = {":/assets/fonts/SourceSansPro-Regular.ttf", ":/assets/fonts/SourceSansPro-Bold.ttf",
                              ":/assets/fonts/SourceSansPro-Italic.ttf", ":/assets/fonts/SourceSansPro-BoldItalic.ttf"};

// Written only inside the call_once below, so a read after ensureLoaded() sees the finished name.
QString &loadedFamily()
{
    static QString family;
    return family;
}

}  // namespace

void PdfFonts::ensureLoaded()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char *face : kFaces) {
            // Registered from the bytes where they lie in the program: given the resource's path, the
            // font database and then the font engine would each read their own copy of the face.
            const QResource resource(QString::fromLatin1(face));
            // Raw data is only pointed at, which holds because the resource lies in the program
            // itself; a compressed one has to be unpacked into a buffer of its own.
            const QByteArray data =
                resource.compressionAlgorithm() == QResource::NoCompression
                    ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
                    : resource.uncompressedData();
            const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
            if (id < 0) {
                qWarning() << "Schrift nicht gefunden:" << face;
                continue;
            }
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            // The first face that loads names the family; the others are reached by setting bold
            // or italic.
            if (loadedFamily().isEmpty() && !families.isEmpty())
                loadedFamily() = families.first();
        }
        // Still empty only if no face gave a family name.
        if (loadedFamily().isEmpty())
            loadedFamily() = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    });
}

QString PdfFonts::family()
{
    ensureLoaded();
    return loadedFamily();
}

QFont PdfFonts::font(qreal pointSize, bool bold, bool italic)
{
    QFont f(family());
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    f.setItalic(italic);
    return prepared(f, pointSize);
}

QFont PdfFonts::monospaceBold(qreal pointSize)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setBold(true);
    return prepared(f, pointSize);
}

QFont PdfFonts::prepared(QFont font, qreal pointSize)
{
    font.setPointSizeF(pointSize);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}
