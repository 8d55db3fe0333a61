/*
 * Runs the screen that turns the current musician's services into a PDF form. The constructor
 * builds three stacked pages (progress ring, no data, form) and queues load(), which reads the
 * lists and picks the page to show. exportieren() combines those lists with the user's selection,
 * works out the forms on the screen's own thread and leaves just the page layout to a worker. The
 * finished bytes or an error text come back to the screen, which saves the file and reports the
 * outcome. An export needs a completed load and a button that is not busy.
 */
#include "pdf_quellfurt_export.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "app/navigator.h"
#include "core/future_watch.h"
#include "database/daos/benutzer_dao.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/entgelt_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "services/pdf/pdf_service.h"
#include "services/settings/einstellungen_service.h"
#include "widgets/busy_button.h"
#include "widgets/export_auswahl.h"
#include "widgets/export_seite.h"
#include "widgets/icons.h"
#include "widgets/pdf/pdf_fonts.h"
#include "widgets/progress_ring.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

// The document, or why it could not be made; handed from the worker back to the screen.
struct Erzeugt
{
    QByteArray pdf;
    // The screen tests this text to tell failure from success, so it stays empty when the PDF was
    // built.
    QString fehler;
};

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Keeps a note and an information sign in the theme's warning colour, also after a theme change.
class WarnFarbe : public QObject
{
public:
    // The watched widget is the parent and deletes this object with itself, so callers need not
    // keep the pointer. Either label may be null. The colour is applied at once, because no change
    // event has to arrive before the first display.
    WarnFarbe(QWidget *beobachtet, QLabel *hinweis, QLabel *symbol)
        : QObject(beobachtet), m_hinweis(hinweis), m_symbol(symbol)
    {
        beobachtet->installEventFilter(this);
        anwenden();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
            anwenden();
        // The event is passed on, so the widget still handles its own style or palette change.
        return QObject::eventFilter(watched, event);
    }

private:
    void anwenden()
    {
        const QColor farbe = ThemeColors::current().warning;
        const QString sheet = QStringLiteral("color: %1;").arg(farbe.name());
        // Setting a style sheet on the watched label sends it another StyleChange, which leads
        // back here. Writing the sheet only when it differs ends that loop on the second pass.
        if (m_hinweis && m_hinweis->styleSheet() != sheet)
            m_hinweis->setStyleSheet(sheet);
        if (m_symbol)
            m_symbol->setPixmap(Icons::pixmap(QStringLiteral("info"), farbe, 48, m_symbol->devicePixelRatioF()));
    }

    QLabel *m_hinweis;
    QLabel *m_symbol;
};

}  // namespace

PdfQuellfurtExport::PdfQuellfurtExport(ScreenContext context, QWidget *parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(kTitel, this);
    outer->addWidget(m_scaffold);
    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackVisible(true);
    connect(bar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
    m_help = bar->addHelpButton(this, kHilfeThema);

    m_pages = new QStackedWidget(m_scaffold->contentWidget());
    m_scaffold->content()->addWidget(m_pages);
    m_scaffold->content()->addStretch(1);

    // While the lists load: a ring, so that no empty-data page flashes up.
    m_loadingPage = new QWidget(m_pages);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->setContentsMargins(0, 48, 0, 0);
    loadingLayout->addWidget(new ProgressRing(36, m_loadingPage), 0, Qt::AlignHCenter | Qt::AlignTop);
    loadingLayout->addStretch(1);
    m_pages->addWidget(m_loadingPage);

    m_emptyPage = new QWidget(m_pages);
    m_emptyPage->setObjectName(QStringLiteral("keineDaten"));
    auto *emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->setContentsMargins(0, 48, 0, 0);
    emptyLayout->setSpacing(12);
    auto *symbol = new QLabel(m_emptyPage);
    symbol->setAccessibleName(QStringLiteral("Information"));
    emptyLayout->addWidget(symbol, 0, Qt::AlignHCenter);
    QLabel *heading = plainLabel(kKeineDaten, m_emptyPage);
    heading->setProperty("role", QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(heading);
    QLabel *emptyText = plainLabel(kKeineDatenText, m_emptyPage);
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    m_pages->addWidget(m_emptyPage);
    // Just the sign takes the warning colour on this page; the heading and the text keep theirs.
    new WarnFarbe(symbol, nullptr, symbol);

    m_formPage = new QWidget(m_pages);
    auto *form = new QVBoxLayout(m_formPage);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(16);
    m_auswahl = new ExportAuswahl(ExportAuswahl::Umschaltregel::GrenzenLeeren, m_formPage);
    form->addWidget(m_auswahl);
    QLabel *hinweis = plainLabel(kHinweis, m_formPage);
    hinweis->setObjectName(QStringLiteral("hinweis"));
    form->addWidget(hinweis);
    new WarnFarbe(hinweis, hinweis, nullptr);
    // The same button as on the workbook screens, across the column.
    m_export = ExportSeite::neuerExportButton(m_formPage);
    m_export->setObjectName(QStringLiteral("datenExportieren"));
    m_export->setAccessibleName(kExportieren);
    connect(m_export, &QPushButton::clicked, this, &PdfQuellfurtExport::exportieren);
    form->addWidget(m_export);
    form->addStretch(1);
    m_pages->addWidget(m_formPage);
    setTabOrder(m_auswahl, m_export);

    // The ring stays in front until load() has run and zeigeSeite() swaps the page.
    m_pages->setCurrentWidget(m_loadingPage);
    // Loaded once the screen is up, as the store answers on this thread.
    const QPointer<PdfQuellfurtExport> self(this);
    // A zero timer fires once control is back in the event loop, after this constructor has
    // returned. With this as its context, the call is dropped if the screen is deleted first.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->load();
    });
}

// The button itself holds the busy state, so what the user sees and what exportieren() checks
// cannot differ.
bool PdfQuellfurtExport::isBusy() const
{
    return m_export->isBusy();
}

// Also false while the ring is showing, so the answer means something only after loaded() was
// emitted.
bool PdfQuellfurtExport::showsNoData() const
{
    return m_pages->currentWidget() == m_emptyPage;
}

QString PdfQuellfurtExport::nichtErfasstText(int anzahl)
{
    if (anzahl == 1)
        return QStringLiteral(
            "Hinweis: 1 Dienst des Zeitraums steht in keiner Zeile des Formulars (seine Gruppe "
            "oder sein Stundenfaktor kommt darin nicht vor).");
    return QStringLiteral(
               "Hinweis: %1 Dienste des Zeitraums stehen in keiner Zeile des Formulars (ihre Gruppe "
               "oder ihr Stundenfaktor kommt darin nicht vor).")
        .arg(anzahl);
}

// Clears the lists first, so a repeated call replaces the rows instead of adding to them. Without
// a current musician they stay empty, which leads to the no-data page.
void PdfQuellfurtExport::load()
{
    Registry &registry = m_ctx.registry;
    m_excelList.clear();
    m_excelGemeindeList.clear();
    m_excelBenutzerList.clear();
    const std::optional<qint64> aktuell = registry.aktuellerBenutzerProvider().value();
    // An id below 1 counts as no musician, just like a missing one.
    if (aktuell && *aktuell >= 1) {
        m_excelList = registry.diensteDaoProvider().getDiensteFuerExport(*aktuell, true);
        m_excelGemeindeList = registry.gemeindeDaoProvider().getGemeindenFuerBenutzerExport(*aktuell, true);
        if (const std::optional<Benutzer> benutzer = registry.benutzerDaoProvider().getById(*aktuell))
            m_excelBenutzerList.append(PdfService::benutzerMap(*benutzer));
    }
    const YearRange jahre = registry.diensteRepositoryProvider().getYearRange();

    // On an empty list value(0) gives an empty row. Its lookups return invalid variants, which the
    // helper below turns into empty texts.
    const RowMap benutzer = m_excelBenutzerList.value(0);
    const auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    m_auswahl->setBenutzer(text(benutzer.value(QStringLiteral("name"))),
                           text(benutzer.value(QStringLiteral("strasse"))),
                           text(benutzer.value(QStringLiteral("ort"))));
    // Each employer adds one entry, an empty text if the name is missing, so positions here match
    // those in m_excelGemeindeList.
    QStringList namen;
    for (const RowMap &gemeinde : std::as_const(m_excelGemeindeList))
        namen.append(text(gemeinde.value(QStringLiteral("name"))));
    m_auswahl->setGemeinden(namen);
    m_auswahl->setJahrBereich(jahre.minYear, jahre.maxYear);
    // Set before the signal, and the page is chosen before it too, so a receiver of loaded()
    // already finds the final state.
    m_loaded = true;
    zeigeSeite();
    emit loaded();
}

void PdfQuellfurtExport::zeigeSeite()
{
    // Services alone decide: a musician with employers but no services still gets the no-data
    // page.
    const bool leer = m_excelList.isEmpty();
    m_scaffold->titleBar()->setTitle(leer ? kTitelOhneDaten : kTitel);
    m_pages->setCurrentWidget(leer ? m_emptyPage : m_formPage);
}

void PdfQuellfurtExport::exportieren()
{
    // Turns away a call that comes before the lists are read or while an earlier export is
    // running.
    if (!m_loaded || isBusy())
        return;
    if (const std::optional<QString> grund = m_auswahl->hinderungsgrund()) {
        m_ctx.snackBar.showMessage(*grund);
        return;
    }

    Registry &registry = m_ctx.registry;
    PdfQuellfurtDaten daten;
    daten.excelList = m_excelList;
    daten.excelBenutzerList = m_excelBenutzerList;
    daten.excelGemeindeList = m_excelGemeindeList;
    daten.ausgewaehlteGemeinden = m_auswahl->auswahl();
    daten.exportAb = m_auswahl->ab();
    daten.exportBis = m_auswahl->bis();
    daten.bisAufBeginn = m_auswahl->bisAufBeginn();
    // The kilometre filter of the settings row the settings screen shows, so that the office form
    // and the remuneration workbook count the same kilometres.
    daten.einstellungen = EinstellungenService(registry).rowForOpening();

    // The store is read here, on its own thread; only the layout of the pages runs on a worker.
    const QList<QuellfurtFormular> formulare =
        PdfService::formulare(daten, registry.diensteDaoProvider(), registry.entgeltDaoProvider());
    // Counted now and carried into the callback as a plain number, since the hint is shown only
    // after saving.
    const int nichtErfasst = PdfService::nichtErfasst(formulare);
    const QString autor = PdfService::autor(daten);
    PdfFonts::ensureLoaded();
    // From here until the callback resets it, further clicks end at the check at the top.
    m_export->setBusy(true);
    // The worker captures the forms and the author but not the screen, so it touches no widget.
    QFuture<Erzeugt> future = QtConcurrent::run([formulare, autor] {
        Erzeugt erzeugt;
        // Exceptions become text here, because a QFuture would otherwise throw them again where
        // the result is read. The second handler catches types not derived from std::exception.
        try {
            erzeugt.pdf = PdfService::buildPdf(formulare, autor);
        } catch (const std::exception &e) {
            erzeugt.fehler = QString::fromUtf8(e.what());
        } catch (...) {
            erzeugt.fehler = QStringLiteral("Unbekannter Fehler");
        }
        return erzeugt;
    });
    whenFinished(future, this, [this, nichtErfasst](const Erzeugt &erzeugt) {
        PdfExportErgebnis ergebnis;
        if (!erzeugt.fehler.isEmpty()) {
            ergebnis.fehlgeschlagen = true;
            ergebnis.nachricht = PdfService::kFehlgeschlagen + erzeugt.fehler;
        } else if (IFileDialogs *dialoge = m_ctx.registry.platform().fileDialogs) {
            ergebnis = PdfService::speichern(erzeugt.pdf, *dialoge);
        } else {
            ergebnis.fehlgeschlagen = true;
            ergebnis.nachricht = PdfService::kFehlgeschlagen + QStringLiteral("Kein Dateidialog verfügbar.");
        }
        // Reset only after the save step, so no second export can start while a file dialog is
        // open.
        m_export->setBusy(false);
        if (ergebnis.fehlgeschlagen) {
            m_ctx.snackBar.showError(ergebnis.nachricht);
        } else {
            m_ctx.snackBar.showMessage(ergebnis.nachricht);
            // The hint about left-out services follows only a saved file. With 3 left out, a
            // second message names the 3; with 0 there is none.
            if (ergebnis.gespeichert && nichtErfasst > 0)
                m_ctx.snackBar.showMessage(nichtErfasstText(nichtErfasst));
        }
        emit exportFinished();
    });
}
