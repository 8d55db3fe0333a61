#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/benutzer.h"
#include "models/einstellungen.h"
#include "models/row_map.h"

class DiensteDao;
class EntgeltDao;
class IFileDialogs;
class PdfPageFlow;

// What the export screen gathered for the office form "Mitteilung über geleistete
// kirchenmusikalische Einsätze".
struct PdfQuellfurtDaten
{
    QList<RowMap> excelList;            // the musician's export rows (form variant); the first is read
    QList<RowMap> excelBenutzerList;    // the musician's map (PdfService::benutzerMap); the first is read
    QList<RowMap> excelGemeindeList;    // the employers offered, with their extra fields
    QList<bool> ausgewaehlteGemeinden;  // one tick per employer; a form for each ticked one
    std::optional<QDateTime> exportAb;  // local date-times; none leaves that side of the period open
    std::optional<QDateTime> exportBis;
    // Mode "Jahr": a service belongs to the year in which it starts, so the upper bound is applied to
    // the start (a New Year's Eve service that ends after midnight still counts in its year).
    bool bisAufBeginn = false;
    std::optional<Einstellungen> einstellungen;  // only the kilometre filter is read
};

// The filled-in values of one form, for one employer.
struct QuellfurtFormular
{
    struct Mehrdauer
    {
        QString datum;
        QString dienstart;
        QString mehrdauer;
    };

    QString name;
    QString strasse;
    QString ort;
    bool organist = false;
    bool chorleiter = false;
    QString berufstart;      // dd.mm.yyyy or empty
    QString pruefung;        // the exam as stored
    QString pruefungsdatum;  // dd.mm.yyyy or empty
    QString gemeindeName;
    QString taetigSeit;  // dd.mm.yyyy or empty
    QString von;         // d.M.yyyy or 12 blanks
    QString bis;
    QStringList gruppen;     // A, B, C, D: the count or "__________"
    QStringList chorproben;  // at least 90, at least 60, under 60 minutes
    QStringList instrumentalproben;
    QString kmText;
    std::optional<QString> vereinbarung;
    QList<Mehrdauer> mehrdauer;
    // Services of the period at this employer that no line of the form counts (another group, or a
    // rehearsal whose hour factor the form does not know).
    int nichtErfasst = 0;
};

// The outcome of an export, for the screen's snack bars.
struct PdfExportErgebnis
{
    QString nachricht;
    bool fehlgeschlagen = false;
    bool gespeichert = false;
    int nichtErfasst = 0;
};

// The office form of the church administrative office as a PDF: one form per ticked employer, each
// from a new page, A4 portrait, its text selectable and searchable.
class PdfService
{
public:
    static inline const QString kTitel = QStringLiteral("Kirchenmusikalische Dienste");
    static inline const QString kDialogTitel = QStringLiteral("Dateinamen auswählen:");
    static inline const QString kDateiname = QStringLiteral("vestra_dienst.pdf");
    static inline const QString kAbbruch = QStringLiteral("Abbruch");
    static inline const QString kFehlgeschlagen = QStringLiteral("Export fehlgeschlagen: ");
    static constexpr qreal kSeitenBreite = 595.2756;
    static constexpr qreal kSeitenHoehe = 841.8898;

    // The musician's map of the form, from the musician's record.
    static RowMap benutzerMap(const Benutzer &benutzer);

    // Counts the services of each ticked employer and fills in its form.
    static QList<QuellfurtFormular> formulare(const PdfQuellfurtDaten &daten, DiensteDao &diensteDao,
                                              EntgeltDao &entgeltDao);
    // The whole document as bytes. Nothing is shown or saved. Throws std::runtime_error when the PDF
    // cannot be produced.
    static QByteArray buildPdf(const PdfQuellfurtDaten &daten, DiensteDao &diensteDao, EntgeltDao &entgeltDao);
    static QByteArray buildPdf(const QList<QuellfurtFormular> &formulare, const QString &autor);
    // Offers the bytes to the save dialog ("vestra_dienst.pdf"); a failed write becomes a message.
    static PdfExportErgebnis speichern(const QByteArray &pdf, IFileDialogs &fileDialogs);
    // Builds the document and saves it through the save dialog; every failure becomes a message.
    static PdfExportErgebnis createContent(const PdfQuellfurtDaten &daten, DiensteDao &diensteDao,
                                           EntgeltDao &entgeltDao, IFileDialogs &fileDialogs);

    // The musician's user name, the author of the document.
    static QString autor(const PdfQuellfurtDaten &daten);
    // Services of the period that no line of the forms counts.
    static int nichtErfasst(const QList<QuellfurtFormular> &formulare);

    // The kilometre entry of section 4: the employer's distance as typed (a decimal point shown as a
    // comma) where it is to be shown, else a line to fill in.
    static QString kmText(const QVariant &km, const std::optional<Einstellungen> &einstellungen);
    // The extra hour factor of a service, in the shortest form with at least one decimal ("1,5").
    static QString mehrdauerText(double stundenFaktor, double minimum);
    // The musician's name on the form: "nachname, vorname", else the user name.
    static QString nameAufFormular(const RowMap &dienstZeile);
    // "Vestra-Dienst" and the version, for the Creator and Producer entries.
    static QString hersteller();

private:
    static void formularSetzen(PdfPageFlow &flow, const QuellfurtFormular &formular);
    static QByteArray infoSetzen(const QByteArray &pdf, const QString &autor);
    static QByteArray xmpMetadaten(const QString &autor);
};
