// Times the office form for one employer whose "Mehrdauer Kasualien" list has 1,000 rows.
//
// A store with one musician, one employer and 1,000 funerals above the smallest hour factor of
// group D is built in a temporary folder. Reported (best of several runs): reading and counting the
// services (PdfService::formulare), laying out and writing the pages (buildPdf from the filled-in
// forms, including the document information step), and buildPdf from the store as a whole.
// bench_office_form [repetitions] [file.pdf]: with a file name, the document is kept for a look.

#include <SQLiteCpp/Database.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>

#include "database/app_database.h"
#include "database/daos/benutzer_dao.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/entgelt_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "services/pdf/pdf_service.h"

namespace {

constexpr int kRows = 1000;

double bestMs(int repetitions, const std::function<void()> &run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    QTemporaryDir dir;
    AppDatabase db(QDir(dir.path()).filePath(QStringLiteral("zuvuderireroz.db")));
    BenutzerDao benutzerDao(db);
    GemeindeDao gemeindeDao(db);
    EntgeltDao entgeltDao(db);
    DiensteDao diensteDao(db);

    Benutzer b;
    b.name = QStringLiteral("Kantorin Weber");
    b.vorname = QStringLiteral("Anna");
    b.nachname = QStringLiteral("Weber");
    b.strasse = QStringLiteral("Kirchgasse 3");
    b.ort = QStringLiteral("12345 Quellfurt");
    const qint64 musiker = benutzerDao.insert(b);
    Gemeinde g;
    g.name = QStringLiteral("St. Jürgen");
    g.km = QStringLiteral("12,5");
    const qint64 gemeinde = gemeindeDao.insert(g);
    Entgelt taufe;
    taufe.gruppe = QStringLiteral("D");
    taufe.artDesDienstes = QStringLiteral("Taufe bis 30 Min.");
    taufe.stundenFaktor = 1.5;
    entgeltDao.insert(taufe);
    Entgelt beerdigung = taufe;
    beerdigung.artDesDienstes = QStringLiteral("Beerdigung mehr als 60 Min.");
    beerdigung.stundenFaktor = 2.25;
    const qint64 lang = entgeltDao.insert(beerdigung);

    const QDateTime start(QDate(2022, 1, 1), QTime(14, 0));
    db.connection().exec("BEGIN");
    for (int i = 0; i < kRows; ++i) {
        Dienst d;
        d.benutzerId = musiker;
        d.gemeindeId = gemeinde;
        d.entgeltId = lang;
        d.datumVon = start.addDays(i).toMSecsSinceEpoch();
        d.datumBis = d.datumVon + 90 * 60 * 1000;
        d.stundenGenau = d.datumBis - d.datumVon;
        diensteDao.insert(d);
    }
    db.connection().exec("COMMIT");

    PdfQuellfurtDaten daten;
    daten.excelList = diensteDao.getDiensteFuerExport(musiker, true);
    daten.excelBenutzerList.append(PdfService::benutzerMap(*benutzerDao.getById(musiker)));
    daten.excelGemeindeList = gemeindeDao.getGemeindenFuerBenutzerExport(musiker, true);
    daten.ausgewaehlteGemeinden = {true};

    // The first document loads the faces; it is not counted.
    QByteArray pdf = PdfService::buildPdf(daten, diensteDao, entgeltDao);
    QList<QuellfurtFormular> formulare;
    const double queries =
        bestMs(repetitions, [&] { formulare = PdfService::formulare(daten, diensteDao, entgeltDao); });
    const double render = bestMs(repetitions, [&] { pdf = PdfService::buildPdf(formulare, PdfService::autor(daten)); });
    const double total = bestMs(repetitions, [&] { pdf = PdfService::buildPdf(daten, diensteDao, entgeltDao); });

    std::printf("office form, one employer, %d rows of \"Mehrdauer Kasualien\" (best of %d):\n", kRows, repetitions);
    std::printf("  read and count the services     %8.1f ms\n", queries);
    std::printf("  lay out and write the PDF       %8.1f ms\n", render);
    std::printf("  buildPdf from the store         %8.1f ms  (%lld bytes, %lld rows listed)\n", total,
                static_cast<long long>(pdf.size()), static_cast<long long>(formulare.value(0).mehrdauer.size()));
    if (argc > 2) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (out.open(QIODevice::WriteOnly))
            out.write(pdf);
    }
    return 0;
}
