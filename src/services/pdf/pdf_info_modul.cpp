// The module "libvestra_pdfinfo.so": the one place that links libqpdf.

#include "services/pdf/pdf_info_modul.h"

#include <exception>
#include <memory>
#include <type_traits>

// qpdf's own pointers are std::shared_ptr; no transition from its old PointerHolder is needed.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

// Checks the exported function against the type the program calls it through.
extern "C" __attribute__((visibility("default"))) int vestra_pdf_info_setzen(const char *pdf, size_t laenge,
                                                                              const char *autor,
                                                                              const char *hersteller, double breite,
                                                                              double hoehe, VestraPdfAusgabe ausgabe,
                                                                              void *ziel);
// The program looks this function up by name at run time, where a differing parameter list would
// go unnoticed; this stops the build instead.
static_assert(std::is_same_v<decltype(&vestra_pdf_info_setzen), VestraPdfInfoSetzen>);

// Calls ausgabe with the finished bytes before returning 0, or with an error text before returning
// 1, so the return value alone tells the receiver which of the two it got.
extern "C" int vestra_pdf_info_setzen(const char *pdf, size_t laenge, const char *autor, const char *hersteller,
                                      double breite, double hoehe, VestraPdfAusgabe ausgabe, void *ziel)
{
    // No exception leaves the module: a failure comes back as its message.
    try {
        QPDF dokument;
        dokument.setSuppressWarnings(true);
        // The document reads from the caller's memory without copying it, so pdf has to stay valid
        // until the function returns. The name is just a label for qpdf's messages.
        dokument.processMemoryFile("vestra_dienst.pdf", pdf, laenge);
        QPDFObjectHandle trailer = dokument.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        // A missing entry comes back as a null object, not as an error, so a PDF without an Info
        // dictionary gets a new one hung into its trailer.
        if (!info.isDictionary()) {
            info = dokument.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        // A null or empty author leaves the dictionary's author entry as it was.
        if (autor && *autor)
            info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(autor));
        info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(hersteller ? hersteller : ""));

        // A page may inherit its MediaBox from a parent node; the entry written on the page itself
        // takes precedence.
        for (QPDFPageObjectHelper &seite : QPDFPageDocumentHelper(dokument).getAllPages()) {
            seite.getObjectHandle().replaceKey(
                "/MediaBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                 QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
                                 QPDFObjectHandle::newReal(breite, 4), QPDFObjectHandle::newReal(hoehe, 4)}));
        }

        QPDFWriter writer(dokument);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        // The buffer is released when this block ends, so the receiver has to copy the bytes
        // during the call.
        ausgabe(ziel, reinterpret_cast<const char *>(bytes->getBuffer()), bytes->getSize());
        return 0;
    } catch (const std::exception &e) {
        const std::string text = e.what();
        ausgabe(ziel, text.data(), text.size());
    } catch (...) {
        const std::string text = "unbekannter Fehler";
        ausgabe(ziel, text.data(), text.size());
    }
    return 1;
}
