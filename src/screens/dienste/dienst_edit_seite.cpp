/*
 * Edits one stored service on a form whose values live in members rather than in the widgets.
 * load() fetches the row and the choices, applyRow() copies the row into the members, and
 * rebuild() writes the members to the widgets. Choosing an employer, pay entry or time changes a
 * member and calls rebuild() again; reset() repeats applyRow(). save() builds a Dienst from the
 * members and the row, asks about overlaps, updates the repository and leaves the page. Without a
 * row both buttons are disabled, and reset() and save() return at once.
 */
#include "screens/dienste/dienst_edit_seite.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "dialoge/ueberschneidung_frage.h"
#include "models/dienst.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "services/dienste/dienst_search_service.h"
#include "services/dienste/dienst_zeit_text.h"
#include "widgets/datum_uhrzeit_feld.h"
#include "widgets/dienst_form_fields_widget.h"
#include "widgets/dropdown_field.h"
#include "widgets/elided_combo_box.h"
#include "widgets/entgelt_dropdown_widget.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

QString text(const RowMap &row, const QString &key)
{
    return DienstSearchService::textOf(row.value(key));
}

}  // namespace

DienstEditSeite::DienstEditSeite(ScreenContext context, QWidget *parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(QStringLiteral("Diensteinsatz bearbeiten"), this);
    outer->addWidget(m_scaffold);
    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackVisible(true);
    connect(bar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
    QToolButton *help = bar->addHelpButton(this, QStringLiteral("dienst_bearbeiten"));

    QWidget *column = m_scaffold->contentWidget();
    QVBoxLayout *col = m_scaffold->content();
    m_header = new QLabel(kKeinDienst, column);
    m_header->setObjectName(QStringLiteral("dienstInfo"));
    m_header->setTextFormat(Qt::PlainText);
    m_header->setWordWrap(true);
    m_header->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_header->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    col->addWidget(m_header);
    col->addSpacing(8);

    m_gemeinde = new DropdownField(QStringLiteral("Dienstgeber"), column);
    m_gemeinde->setObjectName(QStringLiteral("gemeindeDropdown"));
    m_gemeinde->setPlaceholder(QStringLiteral("Kein Dienstgeber angelegt"));
    m_entgelt = new DropdownField(QStringLiteral("Vergütungstabelle"), column);
    m_entgelt->setObjectName(QStringLiteral("entgeltDropdown"));
    m_entgelt->setPlaceholder(QStringLiteral("Keine Vergütung definiert"));
    col->addWidget(m_gemeinde);
    col->addWidget(m_entgelt);
    // The id is stored before rebuild(), which hands m_gemeindeId to the field as its selection;
    // the other way round the old choice would be passed back.
    connect(m_gemeinde, &DropdownField::chosen, this, [this](qint64 id) {
        m_gemeindeId = id;
        rebuild();
    });
    connect(m_entgelt, &DropdownField::chosen, this, [this](qint64 id) {
        m_entgeltId = id;
        rebuild();
    });

    // Start and end come back through callbacks, while km and remark have none: save() reads their
    // text from m_kmText and m_bemerkungText.
    m_fields = new DienstFormFieldsWidget([this](const QDateTime &value) { setDienstBeginn(value); },
                                          [this](const QDateTime &value) { setDienstEnde(value); }, m_kmText,
                                          m_bemerkungText, column);
    // Any text is taken as it was typed here, so no number keyboard is asked for.
    m_fields->kmEdit()->setInputMethodHints(Qt::ImhNone);
    col->addWidget(m_fields);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_reset = new QPushButton(QStringLiteral("Änderungen\nZurücksetzen"), column);
    m_reset->setObjectName(QStringLiteral("aenderungenZuruecksetzen"));
    m_reset->setAccessibleName(QStringLiteral("Änderungen zurücksetzen"));
    m_save = new QPushButton(QStringLiteral("Änderungen\n Speichern"), column);
    m_save->setObjectName(QStringLiteral("aenderungenSpeichern"));
    m_save->setAccessibleName(QStringLiteral("Änderungen speichern"));
    m_save->setProperty("role", QStringLiteral("save"));
    for (QPushButton *button : {m_reset, m_save}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(button->fontMetrics().lineSpacing() * 2 + 24);
        button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 24px; }"));
        buttons->addWidget(button, 1);
    }
    connect(m_reset, &QPushButton::clicked, this, &DienstEditSeite::reset);
    connect(m_save, &QPushButton::clicked, this, &DienstEditSeite::save);
    // Below the scrolling form, so that saving never needs scrolling on a short window.
    m_scaffold->footerContent()->addLayout(buttons);
    col->addStretch(1);

    // Each call links one pair, so the chain has to be built from front to back. The order between
    // beginnField() and bemerkungEdit() is left to the fields widget.
    setTabOrder(help, m_gemeinde->comboBox());
    setTabOrder(m_gemeinde->comboBox(), m_entgelt->comboBox());
    setTabOrder(m_entgelt->comboBox(), m_fields->beginnField());
    setTabOrder(m_fields->bemerkungEdit(), m_reset);
    setTabOrder(m_reset, m_save);
    setFocusProxy(m_gemeinde->comboBox());

    // Last, because rebuild() uses the header, the fields and both buttons made above without a
    // null check.
    load();
}

QString DienstEditSeite::dienstInfo(const RowMap &row)
{
    return QStringLiteral("Diensteinsatz von ") + text(row, QStringLiteral("NutzerName")) + QStringLiteral("\nbei ") +
           text(row, QStringLiteral("GemeindeName")) + QStringLiteral("\nvon ") +
           convertIntToWoDateTime(row.value(QStringLiteral("datum_von"))) + QStringLiteral("\nbis ") +
           convertIntToWoDateTime(row.value(QStringLiteral("datum_bis"))) + QLatin1Char('\n') +
           text(row, QStringLiteral("Dienstart"));
}

QColor DienstEditSeite::gruppenFarbe(const QString &gruppe, const ThemeColors &theme)
{
    // Fallback for a group without a branch below; the comparison is exact, so "a" or an empty
    // group is brown too.
    QRgb own = 0xFF795548;  // brown
    if (gruppe == QLatin1String("A"))
        own = 0xFF9C27B0;  // purple
    else if (gruppe == QLatin1String("B"))
        own = 0xFFFF9800;  // orange
    else if (gruppe == QLatin1String("C"))
        own = 0xFF4CAF50;  // green
    return EntgeltDropdownWidget::readableColor(QColor::fromRgba(own), theme);
}

void DienstEditSeite::load()
{
    const qint64 id = m_ctx.registry.zuBearbeitendeDienstIdProvider().value();
    m_zeile = m_ctx.registry.diensteRepositoryProvider().getDienstAnzeige(id);
    // An id without a row leaves the ids at 0 and the dates empty, and rebuild() shows
    // kKeinDienst. m_info is made here only, so the header keeps describing the stored service
    // while the form is being changed.
    if (m_zeile) {
        applyRow();
        m_info = dienstInfo(*m_zeile);
    }
    // The choices as they are stored; the default marks pre-select nothing here.
    m_gemeindeItems.clear();
    for (const Gemeinde &g : m_ctx.registry.gemeindeRepositoryProvider().getAll())
        m_gemeindeItems.append(DropDownGemeinde{g.gemeindeId.value_or(0), g.name, g.gemeindedefault});
    m_entgeltItems.clear();
    for (const Entgelt &e : m_ctx.registry.entgeltRepositoryProvider().getAll())
        m_entgeltItems.append(
            DropDownEntgelte{e.entgeltId.value_or(0), e.gruppe, e.artDesDienstes.value_or(QString())});
    rebuild();
}

// Needs m_zeile to be set, which both callers check. It changes members only, so a rebuild() has
// to follow. A key missing from the row gives the id 0.
void DienstEditSeite::applyRow()
{
    const RowMap &row = *m_zeile;
    m_gemeindeId = row.value(QStringLiteral("gemeinde_id")).toLongLong();
    m_entgeltId = row.value(QStringLiteral("entgelt_id")).toLongLong();
    m_beginn = DienstZeitText::localTime(row.value(QStringLiteral("datum_von")));
    m_ende = DienstZeitText::localTime(row.value(QStringLiteral("datum_bis")));
    m_kmText.setText(text(row, QStringLiteral("km")));
    m_bemerkungText.setText(text(row, QStringLiteral("bemerkung")));
}

// Carries the state to the dropdowns, dates, errors and buttons; a method that changes a member
// shown here must call it afterwards.
void DienstEditSeite::rebuild()
{
    m_header->setText(m_zeile ? m_info : kKeinDienst);
    const ThemeColors &theme = ThemeColors::current();
    QList<DropdownField::Item> gemeinden;
    for (const DropDownGemeinde &g : std::as_const(m_gemeindeItems))
        gemeinden.append(DropdownField::Item{g.id, g.name, QColor()});
    QList<DropdownField::Item> entgelte;
    for (const DropDownEntgelte &e : std::as_const(m_entgeltItems))
        entgelte.append(DropdownField::Item{e.id, EntgeltDropdownWidget::itemText(e), gruppenFarbe(e.gruppe, theme)});
    m_gemeinde->setItems(gemeinden, m_zeile ? std::optional<qint64>(m_gemeindeId) : std::nullopt);
    m_entgelt->setItems(entgelte, m_zeile ? std::optional<qint64>(m_entgeltId) : std::nullopt);
    m_fields->setData(m_beginn, m_ende, false);
    // Errors stay hidden until a save has failed for lack of a date. After that each field is
    // judged anew here: with only the end missing just kEndeFehlt appears, and setting the end
    // removes it.
    m_fields->setBeginnError(m_showDateErrors && !m_beginn ? kBeginnFehlt : QString());
    m_fields->setEndeError(m_showDateErrors && !m_ende ? kEndeFehlt : QString());
    // Without a service there is nothing to reset or save.
    m_reset->setEnabled(m_zeile.has_value());
    m_save->setEnabled(m_zeile.has_value());
}

void DienstEditSeite::changeEvent(QEvent *event)
{
    // The group colours are made for one theme; after a change of theme they follow the new one.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_themeRefreshPending) {
        // Several such events in a row lead to one rebuild(), run from the event loop once the
        // change is through. The delay also covers an event that arrives during construction,
        // before the widgets exist. With this as its context the timer is dropped if the page is
        // destroyed.
        m_themeRefreshPending = true;
        QTimer::singleShot(0, this, [this] {
            m_themeRefreshPending = false;
            rebuild();
        });
    }
    QWidget::changeEvent(event);
}

void DienstEditSeite::setDienstBeginn(const std::optional<QDateTime> &beginn)
{
    m_beginn = beginn;
    rebuild();
}

void DienstEditSeite::setDienstEnde(const std::optional<QDateTime> &ende)
{
    m_ende = ende;
    rebuild();
}

void DienstEditSeite::reset()
{
    if (!m_zeile)
        return;
    // Goes back to the row read by load(), without asking the repository again.
    applyRow();
    m_showDateErrors = false;
    rebuild();
}

void DienstEditSeite::save()
{
    if (!m_zeile)
        return;
    // A service without start or end would be stored as 1 January 1970.
    if (!m_beginn || !m_ende) {
        m_showDateErrors = true;
        rebuild();
        return;
    }
    const RowMap &row = *m_zeile;
    Dienst dienst;
    dienst.diensteId = row.value(QStringLiteral("dienste_id")).toLongLong();
    dienst.benutzerId = row.value(QStringLiteral("benutzer_id")).toLongLong();
    dienst.gemeindeId = m_gemeindeId;
    dienst.entgeltId = m_entgeltId;
    dienst.datumVon = m_beginn->toMSecsSinceEpoch();
    dienst.datumBis = m_ende->toMSecsSinceEpoch();
    // In milliseconds, like the two times: 19:00 to 21:30 gives 9000000.
    dienst.stundenGenau = dienst.datumBis - dienst.datumVon;
    // A field that had no value and is still empty stays without one.
    const bool kmWarLeer = !row.value(QStringLiteral("km")).isValid();
    const bool bemerkungWarLeer = !row.value(QStringLiteral("bemerkung")).isValid();
    if (!(kmWarLeer && m_kmText.text().isEmpty()))
        dienst.km = m_kmText.text();
    if (!(bemerkungWarLeer && m_bemerkungText.text().isEmpty()))
        dienst.bemerkung = m_bemerkungText.text();

    // The service itself is left out of the check by its key.
    const QPointer<DienstEditSeite> self(this);
    if (!ueberschneidungErlaubt(this, m_ctx.registry.diensteRepositoryProvider(), dienst) || !self)
        return;
    // A result of 0 counts as not changed: the page stays open with the input kept, so saving can
    // be tried again.
    if (m_ctx.registry.diensteRepositoryProvider().update(dienst) == 0) {
        m_ctx.snackBar.showError(kNichtGeaendert);
        return;
    }
    m_ctx.snackBar.showMessage(kGeaendert);
    // Comes last, since the page gives itself up here; the true marks a changed service, which the
    // back button's call does not pass.
    m_ctx.navigator.popScreen(this, true);
}
