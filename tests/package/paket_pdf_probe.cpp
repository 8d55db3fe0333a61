// Run from the unpacked package, beside the program in usr/bin: writes the office form of a musician
// with services at one employer as a PDF, the way the export does (the program's module sets the
// document's author and producer), and loads every module it is named. For each module it prints
// the file it was loaded from, so the package test sees that the modules come from the installed
// place (usr/lib/vestradienst) and not from a build folder.
//
// Usage: paket_pdf_probe <output.pdf> <module file> ...

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>
#include <stdexcept>

#include "core/bibliothek.h"
#include "services/pdf/pdf_service.h"
#include "support/quellfurt_fixture.h"
#include "support/test_database.h"

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("Aufruf: paket_pdf_probe <ausgabe.pdf> <modul> ...\n", stderr);
        return 2;
    }
    try {
        for (int i = 2; i < argc; ++i) {
            const QString pfad =
                Bibliothek::programmteilPfad(Bibliothek::programmOrdner(), QString::fromLocal8Bit(argv[i]));
            Bibliothek::programmteil(argv[i]);
            std::printf("%s\n", qPrintable(pfad));
        }

        TestDatabase laden;
        BenutzerDao benutzerDao(laden.db());
        GemeindeDao gemeindeDao(laden.db());
        EntgeltDao entgeltDao(laden.db());
        DiensteDao diensteDao(laden.db());
        Benutzer musiker;
        musiker.name = QStringLiteral("Kantorin Weber");
        musiker.vorname = QStringLiteral("Anna");
        musiker.nachname = QStringLiteral("Weber");
        musiker.organist = 1;
        const qint64 id = QuellfurtFixture::benutzer(benutzerDao, musiker);
        const qint64 gemeinde = QuellfurtFixture::gemeinde(gemeindeDao, QStringLiteral("St. Jürgen"));
        const qint64 gottesdienst =
            QuellfurtFixture::entgelt(entgeltDao, QStringLiteral("A"), QStringLiteral("Hauptgottesdienst"), 3.0);
        QuellfurtFixture::dienst(diensteDao, id, gemeinde, gottesdienst, QDateTime(QDate(2026, 3, 1), QTime(10, 0)));

        const QByteArray pdf = PdfService::buildPdf(QuellfurtFixture::daten(benutzerDao, gemeindeDao, diensteDao, id),
                                                    diensteDao, entgeltDao);
        QSaveFile datei(QString::fromLocal8Bit(argv[1]));
        if (!datei.open(QIODevice::WriteOnly) || datei.write(pdf) != pdf.size() || !datei.commit())
            throw std::runtime_error("Die PDF-Datei konnte nicht geschrieben werden.");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
