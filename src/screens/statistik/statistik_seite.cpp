/*
 * Shows one musician's service figures as charts and tables, and saves the same content as a PDF
 * or PNG. Control runs in one direction: loadData fills the selection fields, waehleBenutzer fixes
 * the musician, aktualisieren computes the figures, zeige writes them into the tables, and
 * zeigeDiagramme builds the charts. A change of musician or period enters this chain further down.
 * m_statistik is the shared state: aktualisieren replaces it, while zeige, diagrammDaten and
 * alsPdf read it. The exports take their content from the widgets, so the tables must be filled
 * before alsPdf or alsBild runs. The chart builder comes from a separately loaded module, and if
 * it fails the tables stay usable.
 */
#include "screens/statistik/statistik_seite.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "app/navigator.h"
#include "core/bibliothek.h"
#include "database/daos/benutzer_dao.h"
#include "database/daos/dienste_dao.h"
#include "platform/core/platform.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "services/export/excel_export_workbook.h"
#include "vars_und_consts.h"
#include "widgets/diagramme_modul.h"
#include "widgets/entgelt_dropdown_widget.h"
#include "widgets/export_auswahl.h"
#include "widgets/field_parts.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

// A fixed German locale, so that numbers and dates look the same whatever language the system is
// set to.
QLocale deutsch()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

QString stunden(double wert)
{
    // Two decimals with German separators: 1234.5 becomes "1.234,50". The kilometres use this
    // format too, not just hours.
    return deutsch().toString(wert, 'f', 2);
}

QString euro(double wert)
{
    return ExcelExportWorkbook::euroText(wert);
}

// The five cells shared by all three tables. Their order must match figurenKoepfe, because heads
// and cells are paired by position alone.
QStringList figuren(const StatistikWerte &w)
{
    return {QString::number(w.dienste), stunden(w.bezahlteStunden), stunden(w.stundenGenau), euro(w.verguetung),
            stunden(w.kilometer)};
}

const QStringList &figurenKoepfe()
{
    // Over two lines, so that nine columns fit a window 1024 pixels wide.
    static const QStringList koepfe{QStringLiteral("Dienste"), QStringLiteral("Bezahlte\nStunden"),
                                    QStringLiteral("Zeitaufwand\n(Std.)"), QStringLiteral("Vergütung"),
                                    QStringLiteral("Kilometer")};
    return koepfe;
}

// The function of the charts module, loaded once when the first statistics are shown.
VestraDiagrammeBauen diagrammeBauen()
{
    // If loading throws, the static stays uninitialised, so the next call tries again. After a
    // success the same pointer is returned without another lookup.
    static const VestraDiagrammeBauen bauen = reinterpret_cast<VestraDiagrammeBauen>(Bibliothek::funktion(
        Bibliothek::programmteil(VESTRA_DIAGRAMME_MODUL), VESTRA_DIAGRAMME_MODUL, VESTRA_DIAGRAMME_FUNKTION));
    return bauen;
}

// The whole table, or the chosen cells, as tab-separated lines with the column heads first, as
// spreadsheets paste them.
QString tabellenText(const QTableWidget *tabelle)
{
    // A selection counts only if it holds more than one cell. A single selected cell, which a mere
    // click leaves behind, still copies the whole table.
    const QList<QTableWidgetSelectionRange> bereiche = tabelle->selectedRanges();
    int vonZeile = 0, bisZeile = tabelle->rowCount() - 1, vonSpalte = 0, bisSpalte = tabelle->columnCount() - 1;
    if (!bereiche.isEmpty() &&
        (bereiche.size() > 1 || bereiche.first().rowCount() * bereiche.first().columnCount() > 1)) {
        // The bounds start inverted so that the first range sets them. The result is the rectangle
        // around all ranges: rows 0 to 1 in column 1 plus row 3 in column 2 give rows 0 to 3 and
        // columns 1 to 2, including the unselected cells in between.
        vonZeile = tabelle->rowCount();
        bisZeile = -1;
        vonSpalte = tabelle->columnCount();
        bisSpalte = -1;
        for (const QTableWidgetSelectionRange &b : bereiche) {
            vonZeile = std::min(vonZeile, b.topRow());
            bisZeile = std::max(bisZeile, b.bottomRow());
            vonSpalte = std::min(vonSpalte, b.leftColumn());
            bisSpalte = std::max(bisSpalte, b.rightColumn());
        }
    }
    QStringList zeilen;
    QStringList kopf;
    // The heads contain line breaks for the screen. Left in, they would split the head line into
    // several rows when pasted.
    for (int s = vonSpalte; s <= bisSpalte; ++s)
        kopf << tabelle->horizontalHeaderItem(s)->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    zeilen << kopf.join(QLatin1Char('\t'));
    for (int z = vonZeile; z <= bisZeile; ++z) {
        QStringList zellen;
        for (int s = vonSpalte; s <= bisSpalte; ++s) {
            const QTableWidgetItem *item = tabelle->item(z, s);
            // A cell without an item still adds an empty field, so that the columns after it stay
            // aligned.
            zellen << (item ? item->text() : QString());
        }
        zeilen << zellen.join(QLatin1Char('\t'));
    }
    return zeilen.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QTableWidget *neueTabelle(const QString &name, const QStringList &koepfe, QWidget *parent)
{
    auto *tabelle = new QTableWidget(0, static_cast<int>(koepfe.size()), parent);
    tabelle->setObjectName(name);
    // The accessible name has a second use: alsPdf prints it as the heading above the table.
    tabelle->setAccessibleName(name);
    tabelle->setAccessibleDescription(QStringLiteral("Strg+C kopiert die Tabelle oder die gewählten Zellen."));
    tabelle->setHorizontalHeaderLabels(koepfe);
    tabelle->verticalHeader()->setVisible(false);
    tabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabelle->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The table needs no vertical bar of its own, because fuelle makes it as high as its rows.
    tabelle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabelle->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabelle->setWordWrap(false);
    tabelle->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tabelle->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tabelle->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // WidgetShortcut limits the copy key to the table that has the focus. With a wider context the
    // three tables of the page would compete for the same key.
    auto *kopieren = new QShortcut(QKeySequence::Copy, tabelle, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(kopieren, &QShortcut::activated, tabelle,
                     [tabelle] { QGuiApplication::clipboard()->setText(tabellenText(tabelle)); });
    return tabelle;
}

// One row per entry; figures right-aligned, the first column as label. The table is as high as its
// rows, so the screen scrolls as a whole.
void fuelle(QTableWidget *tabelle, const QList<QStringList> &zeilen, bool summenZeile)
{
    // Removes the old items but keeps the column heads, which are set once in neueTabelle.
    tabelle->clearContents();
    tabelle->setRowCount(static_cast<int>(zeilen.size()));
    for (int z = 0; z < zeilen.size(); ++z) {
        for (int s = 0; s < zeilen.at(z).size(); ++s) {
            auto *item = new QTableWidgetItem(zeilen.at(z).at(s));
            item->setTextAlignment(s == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            // With summenZeile the last entry is taken to be the total. The caller must therefore
            // append it last.
            if (summenZeile && z == zeilen.size() - 1) {
                QFont fett = item->font();
                fett.setBold(true);
                item->setFont(fett);
            }
            // The table takes ownership of the item and deletes it on the next clearContents.
            tabelle->setItem(z, s, item);
        }
    }
    tabelle->resizeRowsToContents();
    tabelle->horizontalHeader()->resizeSections(QHeaderView::Stretch);
    // Adds up head, frame on both sides and rows: a head of 40, a frame of 1 and 13 rows of 30
    // give 40 + 2 + 390 = 432. The rows must have been resized before this, or the old row heights
    // would be counted.
    int hoehe = tabelle->horizontalHeader()->sizeHint().height() + 2 * tabelle->frameWidth();
    for (int z = 0; z < tabelle->rowCount(); ++z)
        hoehe += tabelle->rowHeight(z);
    // A visible horizontal bar takes its space from the rows. Without this addition the last row,
    // usually the total, would be partly hidden.
    if (tabelle->horizontalScrollBar()->isVisible())
        hoehe += tabelle->horizontalScrollBar()->sizeHint().height();
    tabelle->setFixedHeight(hoehe);
}

QLabel *ueberschriftLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSizeF(12);
    f.setBold(true);
    label->setFont(f);
    return label;
}

// A group's colour as the pay dropdown shows it; groups without a colour of their own take one of
// these in turn, so that their bars can be told apart from each other and from group D's brown.
QColor gruppenFarbe(const QString &gruppe, int ohneEigene, const ThemeColors &theme)
{
    // The index wraps around after the last colour: with six entries, ohneEigene 7 takes index 1
    // again. The alternative is worked out for every group but used only if setEntgeltgruppeStyle
    // has no colour for it.
    static const QRgb weitere[] = {0xFF607D8B, 0xFFE91E63, 0xFF009688, 0xFF3F51B5, 0xFF9E9D24, 0xFF8D6E63};
    const QColor eigene = setEntgeltgruppeStyle(gruppe).value_or(
        QColor::fromRgba(weitere[ohneEigene % (sizeof(weitere) / sizeof(weitere[0]))]));
    return EntgeltDropdownWidget::readableColor(eigene, theme);
}

}  // namespace

StatistikSeite::StatistikSeite(ScreenContext context, QWidget *parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(kTitel, this, 1100);
    outer->addWidget(m_scaffold);
    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackVisible(true);
    // The page asks the navigator to remove it and does not delete itself.
    connect(bar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });

    QWidget *spalte = m_scaffold->contentWidget();
    QVBoxLayout *inhalt = m_scaffold->content();
    inhalt->setSpacing(16);

    // Whose figures: an administrator chooses, everybody else sees the current musician.
    auto *wer = new QWidget(spalte);
    auto *werLayout = new QVBoxLayout(wer);
    werLayout->setContentsMargins(0, 0, 0, 0);
    werLayout->setSpacing(4);
    // Both the choice and the plain name are created here. loadData shows one of the two,
    // depending on whether the user is an administrator.
    m_benutzerAuswahl = new QComboBox(wer);
    m_benutzerAuswahl->setObjectName(QStringLiteral("benutzerAuswahl"));
    m_benutzerAuswahl->setAccessibleName(QStringLiteral("Benutzer"));
    m_benutzerName = new QLabel(wer);
    m_benutzerName->setObjectName(QStringLiteral("benutzerName"));
    m_benutzerName->setTextFormat(Qt::PlainText);
    m_benutzerName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    werLayout->addWidget(FieldParts::label(QStringLiteral("Benutzer"), m_benutzerAuswahl, wer));
    werLayout->addWidget(m_benutzerAuswahl);
    werLayout->addWidget(m_benutzerName);
    m_benutzerName->hide();
    inhalt->addWidget(wer);
    // activated is emitted only for a choice made by the user, so filling the list or setting the
    // index in code does not start a load. The musician's id travels as item data, and an entry
    // without data means that nobody is chosen.
    connect(m_benutzerAuswahl, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_benutzerAuswahl->itemData(index);
        waehleBenutzer(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });

    // The period fields of the exports; a year chosen before stays as the period's bounds.
    m_auswahl = new ExportAuswahl(ExportAuswahl::Umschaltregel::GrenzenBehalten, spalte);
    m_auswahl->setNurZeitraum(true);
    // As wide as on the export screens (at most 640 pixels), so the dates are shown whole.
    auto *auswahlBreite = new QHBoxLayout;
    m_auswahl->setMaximumWidth(640);
    auswahlBreite->addWidget(m_auswahl, 1);
    auswahlBreite->addStretch(0);
    inhalt->addLayout(auswahlBreite);
    // Every change of the period recomputes the figures at once. loadData sets m_laden to keep its
    // own changes from doing so.
    connect(m_auswahl, &ExportAuswahl::geaendert, this, &StatistikSeite::aktualisieren);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(8);
    m_pdf = new QPushButton(QStringLiteral("Als PDF speichern"), spalte);
    m_pdf->setObjectName(QStringLiteral("pdfButton"));
    m_bild = new QPushButton(QStringLiteral("Als Bild speichern"), spalte);
    m_bild->setObjectName(QStringLiteral("bildButton"));
    for (QPushButton *b : {m_pdf, m_bild}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch(1);
    inhalt->addLayout(knoepfe);
    connect(m_pdf, &QPushButton::clicked, this, [this] { speichern(true); });
    connect(m_bild, &QPushButton::clicked, this, [this] { speichern(false); });

    m_leer = new QLabel(kKeineDienste, spalte);
    m_leer->setObjectName(QStringLiteral("keineDienste"));
    m_leer->setProperty("role", QStringLiteral("heading"));
    m_leer->setAlignment(Qt::AlignHCenter);
    m_leer->setWordWrap(true);
    inhalt->addWidget(m_leer);

    m_fehler = new QLabel(spalte);
    m_fehler->setObjectName(QStringLiteral("diagrammFehler"));
    m_fehler->setProperty("role", QStringLiteral("errorText"));
    m_fehler->setTextFormat(Qt::PlainText);
    m_fehler->setWordWrap(true);
    m_fehler->hide();
    inhalt->addWidget(m_fehler);

    m_ergebnis = new QWidget(spalte);
    m_ergebnis->setObjectName(QStringLiteral("ergebnis"));
    auto *ergebnis = new QVBoxLayout(m_ergebnis);
    ergebnis->setContentsMargins(0, 0, 0, 0);
    ergebnis->setSpacing(8);
    // An empty layout that holds the place above the tables. zeigeDiagramme puts the charts here,
    // and can replace them without disturbing the order of the rest.
    m_diagrammPlatz = new QVBoxLayout;
    ergebnis->addLayout(m_diagrammPlatz);

    QStringList monatsKoepfe{QStringLiteral("Monat")};
    // Nine columns: the month, the five common figures and three from the previous year. zeige
    // must build its rows in exactly this order.
    monatsKoepfe << figurenKoepfe()
                 << QStringList{QStringLiteral("Dienste\nVorjahr"), QStringLiteral("Bezahlte\nStunden\nVorjahr"),
                                QStringLiteral("Vergütung\nVorjahr")};
    ergebnis->addWidget(ueberschriftLabel(QStringLiteral("Monate"), m_ergebnis));
    m_monate = neueTabelle(QStringLiteral("Monate"), monatsKoepfe, m_ergebnis);
    ergebnis->addWidget(m_monate);
    ergebnis->addWidget(ueberschriftLabel(QStringLiteral("Dienstgeber"), m_ergebnis));
    m_dienstgeber = neueTabelle(QStringLiteral("Dienstgeber"),
                                QStringList{QStringLiteral("Dienstgeber")} + figurenKoepfe(), m_ergebnis);
    ergebnis->addWidget(m_dienstgeber);
    ergebnis->addWidget(ueberschriftLabel(QStringLiteral("Vergütungsgruppen"), m_ergebnis));
    m_gruppen = neueTabelle(QStringLiteral("Vergütungsgruppen"),
                            QStringList{QStringLiteral("Gruppe")} + figurenKoepfe(), m_ergebnis);
    ergebnis->addWidget(m_gruppen);
    m_km = new QLabel(m_ergebnis);
    m_km->setObjectName(QStringLiteral("kmHinweis"));
    m_km->setProperty("role", QStringLiteral("secondary"));
    m_km->setWordWrap(true);
    ergebnis->addWidget(m_km);
    inhalt->addWidget(m_ergebnis);
    inhalt->addStretch(1);

    // Puts the page into its empty state until the data arrives. This has to come after all
    // widgets are created, since zeige uses the labels, the buttons and the result area.
    zeige();
    // Loading waits until control is back in the event loop, so the constructor returns without
    // touching the database. With this as context, the call is dropped if the page is destroyed
    // first.
    QTimer::singleShot(0, this, &StatistikSeite::loadData);
}

void StatistikSeite::loadData()
{
    Registry &registry = m_ctx.registry;
    // The setters of m_auswahl below may report changes. While the flag is set, aktualisieren
    // returns at once, so the figures are not read for half-set fields.
    m_laden = true;
    const std::optional<qint64> aktuell = registry.aktuellerBenutzerProvider().value();
    const bool admin = registry.authStateProvider().state().isAdmin();
    m_benutzerAuswahl->clear();
    if (admin) {
        // Every musician of the installation, as the store gives them to an administrator.
        for (const Benutzer &b : registry.benutzerDaoProvider().getAll()) {
            // A musician without an id could not be looked up by waehleBenutzer and is left out.
            if (b.benutzerId)
                m_benutzerAuswahl->addItem(b.name, *b.benutzerId);
        }
    }
    m_benutzerAuswahl->setVisible(admin);
    m_benutzerName->setVisible(!admin);

    const YearRange jahre = registry.diensteRepositoryProvider().getYearRange();
    const int jetzt = QDate::currentDate().year();
    // The current year is always part of the range, even if it has no services yet: stored years
    // 2019 to 2023 become 2019 to 2025 when the current year is 2025. Otherwise setJahr below
    // could ask for a year outside the range.
    m_auswahl->setJahrBereich(std::min(jahre.minYear, jetzt), std::max(jahre.maxYear, jetzt));
    m_auswahl->setModus(ExportAuswahl::Modus::Jahr);
    m_auswahl->setJahr(jetzt);
    // Must be cleared before waehleBenutzer, whose call to aktualisieren does the one real load.
    m_laden = false;
    waehleBenutzer(aktuell);
}

void StatistikSeite::waehleBenutzer(std::optional<qint64> id)
{
    // Id, name and rate are cleared together first. If the id is missing or unknown, nothing of
    // the previous musician remains and the page shows its empty state.
    m_benutzerId.reset();
    m_name.clear();
    m_stundenSatz.reset();
    if (id) {
        if (const std::optional<Benutzer> b = m_ctx.registry.benutzerDaoProvider().getById(*id)) {
            m_benutzerId = id;
            m_name = b->name;
            m_stundenSatz = b->stundenSatz;
        }
    }
    m_benutzerName->setText(m_name);
    {
        // Moving the index in code should not look like a new choice to listeners. The block ends
        // with this scope, before the figures are read.
        const QSignalBlocker stumm(m_benutzerAuswahl);
        // findData returns -1 if the id is not in the list, which clears the selection. That is
        // the normal case for users who are not administrators, as their list is empty.
        m_benutzerAuswahl->setCurrentIndex(m_benutzerId ? m_benutzerAuswahl->findData(*m_benutzerId) : -1);
    }
    aktualisieren();
}

void StatistikSeite::aktualisieren()
{
    if (m_laden)
        return;
    // Reset before the checks, so that an invalid period or a missing musician leads to the empty
    // state and not to the figures of the previous selection.
    m_statistik = Statistik();
    if (m_benutzerId && !m_auswahl->zeitraumUngueltig()) {
        StatistikRechnung::Zeitraum z;
        // Year mode counts only if a year is actually set. In every other case the period's own
        // bounds are used, together with the rule for how the end is applied.
        if (m_auswahl->modus() == ExportAuswahl::Modus::Jahr && m_auswahl->jahr()) {
            z = StatistikRechnung::jahr(*m_auswahl->jahr());
        } else {
            z.ab = m_auswahl->ab();
            z.bis = m_auswahl->bis();
            z.bisAufBeginn = m_auswahl->bisAufBeginn();
        }
        m_statistik = StatistikRechnung::laden(m_ctx.registry.diensteDaoProvider(), *m_benutzerId, m_stundenSatz, z);
    }
    zeige();
}

void StatistikSeite::zeige()
{
    // The one switch between the empty and the filled page. Saving is disabled while there are no
    // figures, so the buttons cannot produce an empty document.
    const bool leer = m_statistik.istLeer();
    m_leer->setVisible(leer);
    m_ergebnis->setVisible(!leer);
    m_pdf->setEnabled(!leer);
    m_bild->setEnabled(!leer);
    if (leer) {
        m_fehler->hide();
        // m_diagramme is a QPointer and becomes null by itself when the widget is deleted. Later
        // checks can therefore rely on it.
        if (m_diagramme)
            delete m_diagramme;
        return;
    }
    QList<QStringList> zeilen;
    // as_const keeps the loop from detaching, and so copying, the implicitly shared list.
    for (const StatistikMonat &m : std::as_const(m_statistik.monate)) {
        zeilen << (QStringList{StatistikRechnung::monatsName(m.monat)} + figuren(m.werte) +
                   QStringList{QString::number(m.vorjahr.dienste), stunden(m.vorjahr.bezahlteStunden),
                               euro(m.vorjahr.verguetung)});
    }
    const StatistikWerte &v = m_statistik.vorjahrSumme;
    // The total is taken from the statistic and not added up from the row texts, which are already
    // rounded to two decimals.
    zeilen << (QStringList{QStringLiteral("Summe")} + figuren(m_statistik.summe) +
               QStringList{QString::number(v.dienste), stunden(v.bezahlteStunden), euro(v.verguetung)});
    fuelle(m_monate, zeilen, true);

    // Both tables have the same shape, a name followed by the five figures, so one loop fills
    // them. Both end with the same overall total.
    for (const auto &[tabelle, posten] :
         {std::pair{m_dienstgeber, &m_statistik.dienstgeber}, std::pair{m_gruppen, &m_statistik.gruppen}}) {
        zeilen.clear();
        for (const StatistikPosten &p : *posten)
            zeilen << (QStringList{p.name} + figuren(p.werte));
        zeilen << (QStringList{QStringLiteral("Summe")} + figuren(m_statistik.summe));
        fuelle(tabelle, zeilen, true);
    }
    m_km->setText(StatistikRechnung::kmHinweis(m_statistik.kmKeineZahl));
    m_km->setVisible(m_statistik.kmKeineZahl > 0);
    // Comes last so that the tables are already complete if the charts cannot be built.
    zeigeDiagramme();
}

// The theme is a parameter because the screen passes the current one and alsPdf the light one. The
// figures are the same in both.
DiagrammDaten StatistikSeite::diagrammDaten(const ThemeColors &c) const
{
    // Within one year the short month name is enough. A free period can cover the same month
    // twice, so its labels carry the year: March 2024 becomes "03/24".
    const bool jahr = m_auswahl->modus() == ExportAuswahl::Modus::Jahr && m_auswahl->jahr();
    DiagrammDaten d;
    for (const StatistikMonat &m : std::as_const(m_statistik.monate)) {
        d.monate << deutsch().toString(m.monat, jahr ? QStringLiteral("MMM") : QStringLiteral("MM/yy"));
        d.monateLang << StatistikRechnung::monatsName(m.monat);
        d.vorjahrWerte << m.vorjahr.bezahlteStunden;
    }
    // Counts only the groups without a colour of their own. For one group with a colour followed
    // by two without, the two get the alternatives 0 and 1. The counter must rise after
    // gruppenFarbe has used it.
    int ohneEigene = 0;
    for (int g = 0; g < m_statistik.gruppen.size(); ++g) {
        const QString &gruppe = m_statistik.gruppen.at(g).name;
        d.gruppen << gruppe;
        d.gruppenFarben << gruppenFarbe(gruppe, ohneEigene, c);
        if (!setEntgeltgruppeStyle(gruppe))
            ++ohneEigene;
        QList<double> werte;
        // Group g sits at the same position in proGruppe as in m_statistik.gruppen. value()
        // returns a default entry if a month has nothing there, so each row has exactly one value
        // per month, in the order of d.monate.
        for (const StatistikMonat &m : std::as_const(m_statistik.monate))
            werte << m.proGruppe.value(g).bezahlteStunden;
        d.gruppenWerte << werte;
    }
    for (const StatistikPosten &p : std::as_const(m_statistik.dienstgeber)) {
        d.dienstgeber << p.name;
        d.dienstgeberWerte << p.werte.bezahlteStunden;
    }
    d.vorjahrName = QStringLiteral("Vorjahr");
    d.einheit = QStringLiteral("Std.");
    d.monatsTitel = QStringLiteral("Bezahlte Stunden je Monat nach Vergütungsgruppe");
    d.dienstgeberTitel = QStringLiteral("Bezahlte Stunden je Dienstgeber");
    d.text = c.text;
    d.hintergrund = c.surface;
    d.gitter = c.divider;
    d.vorjahrFarbe = c.text;
    d.dienstgeberFarbe = c.primary;
    d.schrift = font();
    return d;
}

void StatistikSeite::zeigeDiagramme()
{
    // The old charts go first, as this also runs after a theme change and the layout would
    // otherwise hold two sets.
    if (m_diagramme)
        delete m_diagramme;
    if (m_statistik.istLeer())
        return;
    try {
        // The charts become a child of m_ergebnis, so they are included when alsBild grabs that
        // widget. If building throws, m_diagramme stays null: the message appears, a theme change
        // does not try again, and alsPdf leaves the charts out.
        m_diagramme = diagrammeBauen()(diagrammDaten(ThemeColors::current()), m_ergebnis);
        m_diagrammPlatz->addWidget(m_diagramme);
        m_fehler->hide();
    } catch (const std::exception &e) {
        m_fehler->setText(QStringLiteral("Die Diagramme können nicht angezeigt werden: ") +
                          QString::fromUtf8(e.what()));
        m_fehler->show();
    }
}

void StatistikSeite::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The charts take the colours of the theme when they are drawn: a new theme draws them anew.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        const QPointer<StatistikSeite> self(this);
        // The rebuild deletes child widgets, so it waits until Qt has finished delivering this
        // change to the page and its children. By then there may be no charts left, which is why
        // this is checked inside the lambda.
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_diagramme)
                self->zeigeDiagramme();
        });
    }
}

QString StatistikSeite::zeitraumText() const
{
    if (m_auswahl->modus() == ExportAuswahl::Modus::Jahr && m_auswahl->jahr())
        return QString::number(*m_auswahl->jahr());
    // A bound that is not set is written as "offen", for example "01.03.2024 00:00 bis offen".
    const auto text = [](const std::optional<QDateTime> &t) {
        return t ? deutsch().toString(*t, QStringLiteral("dd.MM.yyyy HH:mm")) : QStringLiteral("offen");
    };
    return text(m_auswahl->ab()) + QStringLiteral(" bis ") + text(m_auswahl->bis());
}

QString StatistikSeite::ueberschrift() const
{
    // Passing both texts in one arg call replaces the placeholders in a single pass. A "%2" inside
    // a name is thus left as it is.
    return QStringLiteral("Statistik – %1 – %2").arg(m_name, zeitraumText());
}

QImage StatistikSeite::alsBild() const
{
    // Figures shown a moment ago may not be laid out yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QPixmap ergebnis = m_ergebnis->grab();
    // The grabbed pixmap is measured in device pixels, while fonts and painter coordinates are
    // logical. Dividing by dpr converts between the two.
    const qreal dpr = ergebnis.devicePixelRatio();
    QFont titelSchrift = font();
    titelSchrift.setPointSizeF(14);
    titelSchrift.setBold(true);
    const int titelHoehe = QFontMetrics(titelSchrift).height() + 16;
    // With dpr 2, a grab of 2000 x 3000 pixels and a title height of 35, the picture is 2000 x
    // 3070 pixels. The title then takes a logical 1000 x 35, and the grab is drawn from logical y
    // 35 down.
    QImage bild(qRound(ergebnis.width() / dpr * dpr), qRound(ergebnis.height() + titelHoehe * dpr),
                QImage::Format_RGB32);
    // Must be set before the painter begins, so that it works in logical units and draws the grab
    // at its original sharpness.
    bild.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, and the grab does not cover the title strip.
    bild.fill(ThemeColors::current().surface);
    QPainter p(&bild);
    p.setFont(titelSchrift);
    p.setPen(ThemeColors::current().text);
    p.drawText(QRectF(0, 0, ergebnis.width() / dpr, titelHoehe), Qt::AlignLeft | Qt::AlignVCenter, ueberschrift());
    p.drawPixmap(QPointF(0, titelHoehe), ergebnis);
    p.end();
    return bild;
}

QByteArray StatistikSeite::alsPdf() const
{
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    // Writes into bytes through the buffer. Page size, margins and resolution are set before the
    // painter begins, because the drawing area is derived from them.
    QPdfWriter pdf(&puffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(ueberschrift());
    pdf.setCreator(QStringLiteral("Vestra-Dienst"));

    QPainter p;
    if (!p.begin(&pdf))
        throw std::runtime_error("Das PDF kann nicht angelegt werden.");
    // The area inside the margins in dots: 210 mm minus twice 15 mm at 300 dpi is about 2126 wide,
    // and 267 mm is about 3153 high. All positions below use this unit.
    const int breite = pdf.width();
    const int hoehe = pdf.height();
    // Source Sans Pro joins "ft" and "ff" into one glyph unless told not to, and the text in the PDF
    // would then no longer be found by a search.
    QFont schrift = font();
    schrift.setStyleStrategy(QFont::PreferNoShaping);
    schrift.setPointSizeF(9);
    QFont fett = schrift;
    fett.setBold(true);
    QFont kopfSchrift = fett;
    kopfSchrift.setPointSizeF(8);
    QFont titel = fett;
    titel.setPointSizeF(14);
    p.setPen(Qt::black);

    int y = 0;
    p.setFont(titel);
    // Measured for the PDF device. At 300 dpi, 14 points are about 58 dots, so the metrics of the
    // screen would make the lines far too low.
    const int titelHoehe = QFontMetrics(titel, &pdf).height();
    p.drawText(QRect(0, y, breite, titelHoehe), Qt::AlignLeft | Qt::AlignVCenter, ueberschrift());
    y += titelHoehe * 3 / 2;

    // The charts as on the screen, in the light theme's colours, which suit paper.
    if (m_diagramme) {
        // Built a second time without a parent, so the unique_ptr owns it and the charts on the
        // screen stay untouched.
        std::unique_ptr<QWidget> hell(diagrammeBauen()(diagrammDaten(ThemeColors::light()), nullptr));
        // Must be set before show(). The widget is then laid out and can be grabbed at the given
        // size without a window appearing.
        hell->setAttribute(Qt::WA_DontShowOnScreen);
        hell->resize(1000, 640);
        hell->show();
        const QPixmap bild = hell->grab();
        // Scales the grab to the full page width. 1000 x 640 pixels on a width of 2126 give a
        // factor of 2.126 and a height of 1361. On a screen with dpr 2 the grab has twice the
        // pixels and half the factor, so the size on paper is the same.
        const double massstab = double(breite) / bild.width();
        const int bildHoehe = qRound(bild.height() * massstab);
        p.drawPixmap(QRect(0, y, breite, bildHoehe), bild);
        y += bildHoehe + titelHoehe / 2;
    }

    const int zeilenHoehe = QFontMetrics(schrift, &pdf).height() * 3 / 2;
    // Call this before drawing, with the height needed next. At y 3100 on a page of 3153, a row of
    // 60 would end at 3160, so a new page starts and y returns to 0.
    const auto neueSeiteWennNoetig = [&](int brauche) {
        if (y + brauche > hoehe) {
            pdf.newPage();
            y = 0;
        }
    };
    for (const QTableWidget *tabelle : {m_monate, m_dienstgeber, m_gruppen}) {
        const int spalten = tabelle->columnCount();
        // The first column takes a sixth of the width and the others share the rest equally. On
        // 2126 dots that is 354, then 221 each for the nine columns of the months or 354 each for
        // the six of the other tables. The max avoids a division by zero for a single column.
        const int erste = breite / 6;
        const int rest = (breite - erste) / std::max(1, spalten - 1);
        const auto spalteX = [&](int s) { return s == 0 ? 0 : erste + (s - 1) * rest; };
        const auto spalteB = [&](int s) { return s == 0 ? erste : rest; };
        // Four rows are one for the heading, two for the column heads and one for the first line
        // of figures. This keeps a heading from standing alone at the foot of a page.
        neueSeiteWennNoetig(zeilenHoehe * 4);
        p.setFont(fett);
        p.drawText(QRect(0, y, breite, zeilenHoehe), Qt::AlignLeft | Qt::AlignVCenter, tabelle->accessibleName());
        y += zeilenHoehe;
        // Column heads over two lines, a size smaller than the figures.
        p.setFont(kopfSchrift);
        // The 8 dots taken off each cell keep right-aligned figures from touching the next column.
        for (int s = 0; s < spalten; ++s)
            p.drawText(QRect(spalteX(s), y, spalteB(s) - 8, zeilenHoehe * 2),
                       (s == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextWordWrap,
                       tabelle->horizontalHeaderItem(s)->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
        y += zeilenHoehe * 2;
        p.drawLine(0, y, breite, y);
        for (int z = 0; z < tabelle->rowCount(); ++z) {
            // Checked for each row, so a long table continues on the next page. The column heads
            // are not repeated there.
            neueSeiteWennNoetig(zeilenHoehe);
            // The last row is the total, as fuelle shows it. The font is set anew for each row
            // because the column heads and the total use others.
            p.setFont(z == tabelle->rowCount() - 1 ? fett : schrift);
            for (int s = 0; s < spalten; ++s) {
                const QTableWidgetItem *item = tabelle->item(z, s);
                p.drawText(QRect(spalteX(s), y, spalteB(s) - 8, zeilenHoehe),
                           (s == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                           item ? item->text() : QString());
            }
            y += zeilenHoehe;
        }
        y += zeilenHoehe;
    }
    if (m_statistik.kmKeineZahl > 0) {
        neueSeiteWennNoetig(zeilenHoehe);
        p.setFont(schrift);
        p.drawText(QRect(0, y, breite, zeilenHoehe), Qt::AlignLeft | Qt::AlignVCenter,
                   StatistikRechnung::kmHinweis(m_statistik.kmKeineZahl));
    }
    // Ending the painter completes the document in the buffer, so bytes may be returned only after
    // this.
    if (!p.end())
        throw std::runtime_error("Das PDF kann nicht geschrieben werden.");
    return bytes;
}

void StatistikSeite::speichern(bool pdf)
{
    // The file dialog can keep the event loop running, and the page may be closed meanwhile.
    // Members are used after the dialog only if the guard still holds.
    const QPointer<StatistikSeite> guard(this);
    try {
        // The content is created in full before the dialog opens. If that fails, the user sees the
        // error without having chosen a file name first.
        QByteArray bytes;
        if (pdf) {
            bytes = alsPdf();
        } else {
            QBuffer puffer(&bytes);
            puffer.open(QIODevice::WriteOnly);
            if (!alsBild().save(&puffer, "PNG"))
                throw std::runtime_error("Das Bild kann nicht erstellt werden.");
        }
        const std::optional<QString> pfad = m_ctx.registry.platform().fileDialogs->saveFile(
            pdf ? QStringLiteral("Statistik als PDF speichern") : QStringLiteral("Statistik als Bild speichern"),
            pdf ? QStringLiteral("vestra_statistik.pdf") : QStringLiteral("vestra_statistik.png"),
            pdf ? QStringLiteral("PDF-Dokument (*.pdf)") : QStringLiteral("PNG-Bild (*.png)"), bytes);
        if (!guard)
            return;
        // No path means that the user cancelled the dialog, which is reported as a message and not
        // as an error.
        if (!pfad)
            m_ctx.snackBar.showMessage(QStringLiteral("Abbruch."));
        else
            m_ctx.snackBar.showMessage(
                (pdf ? QStringLiteral("PDF-Datei nach %1 gespeichert.") : QStringLiteral("Bild nach %1 gespeichert."))
                    .arg(*pfad));
    } catch (const std::exception &e) {
        if (!guard)
            return;
        m_ctx.snackBar.showError(QStringLiteral("Speichern fehlgeschlagen: ") + QString::fromUtf8(e.what()));
    }
    // Emitted after success, cancellation and failure alike, so it marks the end of the attempt
    // and does not prove that a file exists. It is left out only if the page was destroyed in the
    // meantime.
    emit gespeichert();
}
