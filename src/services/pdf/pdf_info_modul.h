#pragma once

#include <cstddef>

// The program's module that writes a PDF's Info dictionary and page boxes with libqpdf. It is loaded
// on the first PDF export, so that the program starts without libqpdf and the libraries it needs.
// Plain C types only: nothing but bytes and texts crosses between the program and the module.

#define VESTRA_PDF_INFO_MODUL "libvestra_pdfinfo.so"
#define VESTRA_PDF_INFO_FUNKTION "vestra_pdf_info_setzen"

extern "C" {
// Receives the finished PDF, or on failure the message (UTF-8).
typedef void (*VestraPdfAusgabe)(void *ziel, const char *daten, size_t laenge);
// Sets "/Author" (when autor is not empty) and "/Producer" (UTF-8 texts) in the Info dictionary and
// every page's MediaBox to 0 0 breite hoehe. Returns 0 on success, anything else on failure.
typedef int (*VestraPdfInfoSetzen)(const char *pdf, size_t laenge, const char *autor, const char *hersteller,
                                   double breite, double hoehe, VestraPdfAusgabe ausgabe, void *ziel);
}
