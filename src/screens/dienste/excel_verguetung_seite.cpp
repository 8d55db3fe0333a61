/*
 * Fills an Excel template with the services counted for the ticked employers in the chosen period.
 * The constructor starts with the empty page and posts loadData, which fetches the user, the
 * employers and the range of years and then shows the selection if there is a user. exportieren
 * reads the template, counts the services and works out the travel values, and hands copies of all
 * this to erstellen for the slow part. The ticks and m_gemeinden belong together by position, so
 * the names must be offered in the order of that list.
 */
#include "screens/dienste/excel_verguetung_seite.h"

#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "database/daos/benutzer_dao.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "services/export/excel_verguetung_service.h"
#include "services/settings/einstellungen_service.h"
#include "widgets/busy_overlay.h"
#include "widgets/screen_scaffold.h"

ExcelVerguetungSeite::ExcelVerguetungSeite(ScreenContext context, QWidget *parent)
    // Every switch of the period mode starts the period open again.
    : ExportSeite(context, kTitel, QStringLiteral("excel_verguetung"), ExportAuswahl::Umschaltregel::GrenzenLeeren,
                  parent),
      m_vorlagePfad(ExcelVerguetungService::kVorlage)
{
    auto *leer = new QLabel(QStringLiteral("-- Meldung --\nKeine Daten vorhanden!"), scaffold()->contentWidget());
    leer->setObjectName(QStringLiteral("keineDaten"));
    leer->setAlignment(Qt::AlignHCenter);
    leer->setContentsMargins(0, 32, 0, 0);
    setLeerseite(leer);

    auto *hinweis = new QLabel(kHinweis, scaffold()->contentWidget());
    hinweis->setObjectName(QStringLiteral("hinweis"));
    hinweis->setProperty("role", QStringLiteral("errorText"));
    hinweis->setTextFormat(Qt::PlainText);
    hinweis->setWordWrap(true);
    hinweis->setAlignment(Qt::AlignHCenter);
    zusatzLayout()->addWidget(hinweis);

    // Over the whole screen while the workbook is filled; a click beside the card does nothing.
    m_fortschritt = new BusyOverlay(QStringLiteral("Vergütungs-Excel wird erstellt …"), this);

    // m_benutzer is still empty here, so the page starts with the message that there is no data.
    zeigeDaten(false);
    // Loads from the event loop once the constructor has returned. With this as the context
    // object, the call is dropped if the page is destroyed before that.
    QTimer::singleShot(0, this, &ExcelVerguetungSeite::loadData);
}

// The name goes down to the minute, so two exports within the same minute suggest the same name.
QString ExcelVerguetungSeite::dateiname(const QDateTime &jetzt)
{
    return QStringLiteral("Vergütung_") + jetzt.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".xlsx");
}

QString ExcelVerguetungSeite::nichtGezaehltText(int anzahl)
{
    // Zero and negative counts give no text. One has a sentence of its own because noun and verbs
    // change in the plural.
    if (anzahl <= 0)
        return QString();
    if (anzahl == 1)
        return QStringLiteral(
            "1 Diensteinsatz des Zeitraums passt in keine Zeile des Musters und wurde nicht gezählt.");
    return QStringLiteral("%1 Diensteinsätze des Zeitraums passen in keine Zeile des Musters und wurden nicht gezählt.")
        .arg(anzahl);
}

void ExcelVerguetungSeite::loadData()
{
    Registry &registry = m_ctx.registry;
    const std::optional<qint64> id = registry.aktuellerBenutzerProvider().value();
    // Both are emptied first, so a second call without a current user leaves nothing of the
    // previous one and hatDaten turns false.
    m_benutzer.reset();
    m_gemeinden.clear();
    if (id) {
        // An id without a record leaves m_benutzer empty, and the page then shows the empty
        // message even if employers were found.
        if (const std::optional<Benutzer> benutzer = registry.benutzerDaoProvider().getById(*id))
            m_benutzer = ExcelVerguetungService::benutzerMap(*benutzer);
        m_gemeinden = registry.gemeindeDaoProvider().getGemeindenFuerBenutzerExport(*id, true);
    }
    const YearRange jahre = registry.diensteRepositoryProvider().getYearRange();
    auswahl()->setJahrBereich(jahre.minYear, jahre.maxYear);
    const auto text = [](const QVariant &wert) { return wert.isNull() ? QString() : wert.toString(); };
    if (m_benutzer)
        auswahl()->setBenutzer(text(m_benutzer->value(QStringLiteral("name"))),
                               text(m_benutzer->value(QStringLiteral("strasse"))),
                               text(m_benutzer->value(QStringLiteral("ort"))));
    QStringList namen;
    // Keeps the order of m_gemeinden, because exportieren passes the ticks and that list side by
    // side.
    for (const RowMap &gemeinde : std::as_const(m_gemeinden))
        namen << text(gemeinde.value(QStringLiteral("name")));
    auswahl()->setGemeinden(namen);
    zeigeDaten(hatDaten());
}

void ExcelVerguetungSeite::zeigeFortschritt(bool aktiv)
{
    m_fortschritt->setActive(aktiv);
}

void ExcelVerguetungSeite::exportieren()
{
    Registry &registry = m_ctx.registry;
    QFile datei(m_vorlagePfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        fehlgeschlagen(QStringLiteral("Vorlage nicht lesbar (%1)").arg(datei.errorString()));
        return;
    }
    // The whole template is read into memory here, so the function that builds the workbook needs
    // no file access.
    const QByteArray vorlage = datei.readAll();

    // The kilometre filter of the settings row the settings screen shows, so that the workbook and
    // the office form count the same kilometres.
    const std::optional<Einstellungen> einstellungen = EinstellungenService(registry).rowForOpening();

    // Counting reads the store on its own thread; only the filling runs on the worker.
    const QList<bool> flags = auswahl()->auswahl();
    // Filled through the pointer by loadCountsPerGemeinde. The count must be finished before the
    // message function below copies the number.
    int nichtGezaehlt = 0;
    const auto counts = ExcelVerguetungService::loadCountsPerGemeinde(m_benutzer, m_gemeinden, flags, auswahl()->abMs(),
                                                                      auswahl()->bisMs(), registry.diensteDaoProvider(),
                                                                      auswahl()->bisAufBeginn(), &nichtGezaehlt);
    const auto travel = ExcelVerguetungService::computeB47PerGemeinde(m_gemeinden, flags, einstellungen);
    // The copies are captured by value, so building the workbook does not depend on members that
    // another loadData would replace. A missing user becomes an empty map.
    const QVariantMap benutzer = m_benutzer.value_or(QVariantMap());
    const QList<RowMap> gemeinden = m_gemeinden;
    erstellen(
        [flags, benutzer, gemeinden, counts, travel, vorlage] {
            return ExcelVerguetungService::buildExcelBytes(flags, benutzer, gemeinden, counts, travel, vorlage);
        },
        QStringLiteral("Vergütungs-Excel speichern"), dateiname(QDateTime::currentDateTime()),
        [nichtGezaehlt](const QString &pfad) {
            // The saved path comes first; a second message follows if at least one service was not
            // counted.
            QStringList meldungen{QStringLiteral("Excel-Datei gespeichert: ") + pfad};
            // Services that fit no row of the form are never dropped silently.
            if (nichtGezaehlt > 0)
                meldungen << nichtGezaehltText(nichtGezaehlt);
            return meldungen;
        });
}
