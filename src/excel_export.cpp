/*
 * Fills the export page for the current user and hands the workbook's data to the export steps of
 * ExportSeite. The constructor builds the page for the empty case and posts loadData, which reads
 * user, employers and services into members, passes names and year range to the selection, and has
 * zeigeZustand refresh title and page. exportieren combines those members with the current
 * selection. Employers and their flags are matched by position, so m_gemeinden must keep the order
 * in which its names were handed over.
 */
#include "excel_export.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "database/daos/benutzer_dao.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "screens/setup/setup_icon_label.h"
#include "services/export/excel_export_workbook.h"
#include "widgets/screen_scaffold.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

// An invalid or NULL value becomes an empty text.
QString text(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

}  // namespace

ExcelExport::ExcelExport(ScreenContext context, QWidget *parent)
    // The list workbook keeps the bounds of a year chosen before when the user switches to "Zeitraum".
    : ExportSeite(context, kTitelOhneDaten, QStringLiteral("excel_export"),
                  ExportAuswahl::Umschaltregel::GrenzenBehalten, parent)
{
    // Without services there is nothing to export: a short explanation instead of the form.
    auto *leer = new QWidget(scaffold()->contentWidget());
    leer->setObjectName(QStringLiteral("keineDaten"));
    auto *layout = new QVBoxLayout(leer);
    layout->setContentsMargins(0, 32, 0, 0);
    layout->setSpacing(12);
    // Orange in either theme, drawn anew when the theme changes.
    auto *symbol = new SetupIconLabel(
        QStringLiteral("info"), [](const ThemeColors &c) { return c.warning; }, 48, QStringLiteral("Hinweis"), leer);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *titel = new QLabel(QStringLiteral("Keine Daten vorhanden!"), leer);
    titel->setObjectName(QStringLiteral("keineDatenTitel"));
    // 18 pixels, a little smaller than the 18-point headings of the other empty pages.
    titel->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    titel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(titel);
    auto *erklaerung = new QLabel(
        QStringLiteral("Bitte erfassen Sie zuerst mindestens einen Diensteinsatz und wählen Sie einen Benutzer aus."),
        leer);
    erklaerung->setWordWrap(true);
    erklaerung->setAlignment(Qt::AlignHCenter);
    QFont gross = erklaerung->font();
    gross.setPointSizeF(12);
    erklaerung->setFont(gross);
    layout->addWidget(erklaerung);
    setLeerseite(leer);

    // Title and page are set before anything has been read. The zero timer runs loadData once
    // control is back in the event loop, so the constructor does not wait for the store; with this
    // as context the call is dropped if the page is destroyed first.
    zeigeZustand();
    QTimer::singleShot(0, this, &ExcelExport::loadData);
}

int ExcelExport::kopfJahr(std::optional<int> jahr, const std::optional<QDateTime> &ab, int aktuellesJahr)
{
    // A chosen year wins, then the year in which the period starts, then the current one: no year,
    // a start on 15 March 2022 and 2024 as current year give 2022.
    if (jahr)
        return *jahr;
    if (ab)
        return ab->date().year();
    return aktuellesJahr;
}

void ExcelExport::loadData()
{
    Registry &registry = m_ctx.registry;
    const std::optional<qint64> id = registry.aktuellerBenutzerProvider().value();
    // Emptied first, so that a reload without a current user keeps nothing of the previous one.
    m_benutzer.reset();
    m_gemeinden.clear();
    m_dienste.clear();
    if (id) {
        m_benutzer = registry.benutzerDaoProvider().getById(*id);
        m_gemeinden = registry.gemeindeDaoProvider().getGemeindenFuerBenutzerExport(*id);
        m_dienste = registry.diensteDaoProvider().getDiensteFuerExport(*id);
    }
    // The range is asked for without a user id and is therefore set even when no user is selected.
    const YearRange jahre = registry.diensteRepositoryProvider().getYearRange();
    auswahl()->setJahrBereich(jahre.minYear, jahre.maxYear);
    if (m_benutzer)
        auswahl()->setBenutzer(m_benutzer->name, m_benutzer->strasse.value_or(QString()),
                               m_benutzer->ort.value_or(QString()));
    // Every employer gets an entry, even one with an empty name: skipping one would shift the
    // flags that exportieren reads by position.
    QStringList namen;
    for (const RowMap &gemeinde : std::as_const(m_gemeinden))
        namen << text(gemeinde.value(QStringLiteral("name")));
    auswahl()->setGemeinden(namen);
    zeigeZustand();
}

void ExcelExport::zeigeZustand()
{
    scaffold()->titleBar()->setTitle(hatDaten() ? kTitel : kTitelOhneDaten);
    zeigeDaten(hatDaten());
}

void ExcelExport::exportieren()
{
    // Both a missing user and a user record without an id end in the failure message below.
    const std::optional<qint64> benutzerId = m_benutzer ? m_benutzer->benutzerId : std::nullopt;
    if (!benutzerId) {
        fehlgeschlagen(QStringLiteral("kein Benutzer ausgewählt"));
        return;
    }
    // The store is read here, on its own thread; the worker gets plain values.
    ExcelExportWorkbook::Kopf kopf;
    kopf.name = m_benutzer->name;
    kopf.strasse = m_benutzer->strasse.value_or(QString());
    kopf.ort = m_benutzer->ort.value_or(QString());
    kopf.pruefung = m_benutzer->pruefung;
    kopf.stundenSatz = m_benutzer->stundenSatz;
    kopf.jahr = kopfJahr(auswahl()->jahr(), auswahl()->ab(), QDate::currentDate().year());
    QList<ExcelExportWorkbook::Blatt> blaetter;
    const QList<bool> flags = auswahl()->auswahl();
    // The second bound keeps flags.at(i) in range should the selection hold fewer entries than
    // there are employers.
    for (int i = 0; i < m_gemeinden.size() && i < flags.size(); ++i) {
        if (!flags.at(i))
            continue;
        const RowMap &gemeinde = m_gemeinden.at(i);
        ExcelExportWorkbook::Blatt blatt;
        blatt.gemeindeName = text(gemeinde.value(QStringLiteral("name")));
        // Counts the position among all employers, not among the chosen ones: with the first and
        // third ticked, the sheets get 1 and 3.
        blatt.nummer = i + 1;
        blatt.vereinbarung = text(gemeinde.value(QStringLiteral("vereinbarung")));
        blatt.dienste = m_ctx.registry.diensteDaoProvider().getDiensteFuerGemeindeExport(
            auswahl()->abMs(), *benutzerId, auswahl()->bisMs(),
            gemeinde.value(QStringLiteral("gemeinde_id")).toLongLong(), false, auswahl()->bisAufBeginn());
        blaetter << blatt;
    }
    // The lambda holds its own copies of header and sheets, so a later loadData cannot change them
    // while the workbook is being built.
    erstellen([kopf, blaetter] { return ExcelExportWorkbook::build(kopf, blaetter); },
              QStringLiteral("Dateinamen auswählen:"), kDateiname,
              [](const QString &pfad) {
                  return QStringList{QStringLiteral("Excel-Datei nach ") + pfad + QStringLiteral(" gespeichert.")};
              });
}
