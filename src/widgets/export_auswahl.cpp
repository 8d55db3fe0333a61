/*
 * Shows and holds what an export covers: the address block, the ticked employers and the period,
 * given as two free moments or one calendar year. Mode, bounds and year live in members, while the
 * ticks live only in the check boxes. Clicks, keys and the picker end in setModus, setAb, setBis
 * or setJahr, which write the members, let zeigeAuswahl copy them into the widgets and then emit
 * geaendert. Because the display is derived from the members, a slot on that signal finds both in
 * step. The styling runs apart from this and is renewed when the style or palette changes.
 */
#include "widgets/export_auswahl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/datum_uhrzeit_picker.h"
#include "widgets/elided_combo_box.h"
#include "widgets/field_parts.h"
#include "widgets/icons.h"
#include "widgets/theme_colors.h"

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setProperty("role", QStringLiteral("divider"));
    line->setFrameShape(QFrame::NoFrame);
    return line;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// An open side gives an empty text, which lets the field's placeholder show. The locale is fixed
// to German, so the month name does not depend on the system's language.
QString anzeige(const std::optional<QDateTime> &moment)
{
    if (!moment)
        return QString();
    return QLocale(QLocale::German, QLocale::Germany).toString(*moment, ExportAuswahl::kAnzeigeMuster);
}

bool oeffnetPicker(const QKeyEvent *key)
{
    // The Enter key of the number pad carries KeypadModifier; without masking it out, that key
    // would fail the test for no modifier.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier)
        return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space ||
               key->key() == Qt::Key_F4;
    return mods == Qt::AltModifier && key->key() == Qt::Key_Down;
}

}  // namespace

// The date fields, both segments and the year list must all exist before setJahrBereich runs at
// the end, since it calls zeigeAuswahl, which touches each of them. Until a screen sets its own
// range, the list offers the current year and the next.
ExportAuswahl::ExportAuswahl(Umschaltregel regel, QWidget *parent)
    : QWidget(parent),
      m_regel(regel),
      m_minJahr(QDate::currentDate().year()),
      m_maxJahr(QDate::currentDate().year()),
      // An export period may reach back before the services recorded with this program.
      m_picker([](QWidget *p, const QDateTime &proposal) {
          return DatumUhrzeitPicker::pick(p, proposal, QDate(1900, 1, 1), DatumUhrzeitPicker::latestDate());
      })
{
    setObjectName(QStringLiteral("exportAuswahl"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // Für wen: the address block as it will stand on the export.
    m_empfaengerTeile.append(plainLabel(QStringLiteral("für:"), this));
    layout->addWidget(m_empfaengerTeile.last());
    auto *adresse = new QVBoxLayout;
    adresse->setContentsMargins(24, 0, 0, 0);
    adresse->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        QLabel *zeile = plainLabel(QString(), this);
        zeile->setObjectName(QStringLiteral("benutzerZeile%1").arg(i));
        zeile->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_benutzerZeilen.append(zeile);
        m_empfaengerTeile.append(zeile);
        adresse->addWidget(zeile);
    }
    layout->addLayout(adresse);

    // Everything put into m_empfaengerTeile is what setNurZeitraum shows or hides, so a new label
    // or divider of the recipient part has to be appended here too.
    m_empfaengerTeile.append(divider(this));
    layout->addWidget(m_empfaengerTeile.last());
    m_empfaengerTeile.append(plainLabel(QStringLiteral("an Dienstgeber(n)/Kirchengemeinde(n):"), this));
    layout->addWidget(m_empfaengerTeile.last());
    m_gemeindenLayout = new QVBoxLayout;
    m_gemeindenLayout->setContentsMargins(8, 0, 0, 0);
    m_gemeindenLayout->setSpacing(4);
    layout->addLayout(m_gemeindenLayout);

    m_empfaengerTeile.append(divider(this));
    layout->addWidget(m_empfaengerTeile.last());
    auto *segmentZeile = new QHBoxLayout;
    segmentZeile->setSpacing(0);
    m_segmente = new QButtonGroup(this);
    m_segmente->setExclusive(true);
    m_zeitraum = new QPushButton(QStringLiteral("Zeitraum"), this);
    m_zeitraum->setObjectName(QStringLiteral("segmentZeitraum"));
    m_jahrSegment = new QPushButton(QStringLiteral("Jahr"), this);
    m_jahrSegment->setObjectName(QStringLiteral("segmentJahr"));
    for (QPushButton *segment : {m_zeitraum, m_jahrSegment}) {
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setMinimumHeight(40);
        segment->setIconSize(QSize(20, 20));
        segment->setAccessibleName(segment->text());
        segmentZeile->addWidget(segment, 1);
    }
    m_segmente->addButton(m_zeitraum, static_cast<int>(Modus::Zeitraum));
    m_segmente->addButton(m_jahrSegment, static_cast<int>(Modus::Jahr));
    m_zeitraum->setChecked(true);
    // The mode follows the checked segment however it got checked: a click, the keyboard or a
    // screen reader's toggle action (which checks the button without clicking it).
    connect(m_segmente, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // zeigeAuswahl checks a segment itself and so comes back here. By then m_modus already has
        // the new value, and this comparison ends the loop. The segment being unchecked reports
        // too and is skipped through checked.
        if (checked && static_cast<Modus>(id) != m_modus)
            setModus(static_cast<Modus>(id));
    });
    layout->addLayout(segmentZeile);

    m_zeitraumBereich = new QWidget(this);
    m_zeitraumBereich->setObjectName(QStringLiteral("zeitraumBereich"));
    auto *zeitraumLayout = new QVBoxLayout(m_zeitraumBereich);
    zeitraumLayout->setContentsMargins(0, 8, 0, 0);
    zeitraumLayout->setSpacing(8);
    zeitraumLayout->addWidget(baueDatumFeld(QStringLiteral("Export ab Datum:"), m_abFeld, m_abLeeren));
    zeitraumLayout->addWidget(baueDatumFeld(QStringLiteral("Export bis Datum:"), m_bisFeld, m_bisLeeren));
    m_abFeld->setObjectName(QStringLiteral("exportAb"));
    m_bisFeld->setObjectName(QStringLiteral("exportBis"));
    layout->addWidget(m_zeitraumBereich);

    m_jahrBereich = new QWidget(this);
    m_jahrBereich->setObjectName(QStringLiteral("jahrBereich"));
    auto *jahrLayout = new QVBoxLayout(m_jahrBereich);
    jahrLayout->setContentsMargins(0, 8, 0, 0);
    jahrLayout->setSpacing(4);
    // Drawn like every other choice of the program, with its own chevron inside an unbroken outline.
    m_jahrAuswahl = new ElidedComboBox(m_jahrBereich);
    m_jahrAuswahl->setObjectName(QStringLiteral("jahrAuswahl"));
    m_jahrAuswahl->setPlaceholderText(QStringLiteral("Jahr wählen"));
    m_jahrAuswahl->setAccessibleName(QStringLiteral("Jahr auswählen:"));
    jahrLayout->addWidget(FieldParts::label(QStringLiteral("Jahr auswählen:"), m_jahrAuswahl, m_jahrBereich));
    jahrLayout->addWidget(m_jahrAuswahl);
    // activated comes only from a choice by the user, not from setCurrentIndex, so zeigeAuswahl
    // can select an entry without setting the year again.
    connect(m_jahrAuswahl, &QComboBox::activated, this, [this](int index) {
        const QVariant jahr = m_jahrAuswahl->itemData(index);
        if (jahr.isValid())
            setJahr(jahr.toInt());
    });
    layout->addWidget(m_jahrBereich);

    setJahrBereich(m_minJahr, m_maxJahr);
    styleSegmente();
    zeigeAuswahl();
}

// Builds label, field and clear button for one bound and hands the last two back through the
// references. These must be the members themselves, because the address of feld later decides
// which bound the button clears.
QWidget *ExportAuswahl::baueDatumFeld(const QString &label, QLineEdit *&feld, QToolButton *&leeren)
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    feld = new QLineEdit(box);
    // Typing is shut off so that a value can only come from the picker. The strong focus policy
    // keeps the field reachable by Tab, and the event filter turns clicks and keys into a call of
    // waehleMoment.
    feld->setReadOnly(true);
    feld->setFocusPolicy(Qt::StrongFocus);
    feld->setCursor(Qt::PointingHandCursor);
    feld->setPlaceholderText(QStringLiteral("offen – klicken zum Auswählen"));
    feld->setAccessibleName(label);
    feld->setAccessibleDescription(QStringLiteral("Klick oder Eingabetaste: Datum und Uhrzeit auswählen."));
    feld->installEventFilter(this);
    layout->addWidget(FieldParts::label(label, feld, box));

    auto *zeile = new QHBoxLayout;
    zeile->setSpacing(4);
    zeile->addWidget(feld, 1);
    leeren = new QToolButton(box);
    leeren->setAccessibleName(label + QStringLiteral(" leeren"));
    leeren->setToolTip(QStringLiteral("Leeren"));
    leeren->setIconSize(QSize(20, 20));
    leeren->setIcon(Icons::icon(QStringLiteral("close")));
    // Hidden while the field is empty, without the field changing its width.
    QSizePolicy policy = leeren->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    leeren->setSizePolicy(policy);
    zeile->addWidget(leeren);
    layout->addLayout(zeile);

    // Compares the addresses of the pointers, not the widgets: feld is a reference to m_abFeld or
    // m_bisFeld. The result is captured by value because the reference parameter ends with this
    // call.
    const bool ende = &feld == &m_bisFeld;
    connect(leeren, &QToolButton::clicked, this, [this, ende] {
        if (ende) {
            setBis(std::nullopt);
            // Clearing hides the button just used. Moving the focus to the field keeps a keyboard
            // user at this bound instead of letting the focus jump on to the next widget.
            m_bisFeld->setFocus(Qt::OtherFocusReason);
        } else {
            setAb(std::nullopt);
            m_abFeld->setFocus(Qt::OtherFocusReason);
        }
    });
    return box;
}

// The list has to hold as many entries as the constructor made labels, three, because at(i) does
// not tolerate an index past the end.
void ExportAuswahl::setBenutzer(const QString &name, const QString &strasse, const QString &ort)
{
    const QStringList zeilen{name, strasse, ort};
    for (int i = 0; i < m_benutzerZeilen.size(); ++i)
        m_benutzerZeilen[i]->setText(zeilen.at(i));
}

QStringList ExportAuswahl::benutzerZeilen() const
{
    QStringList zeilen;
    for (const QLabel *zeile : m_benutzerZeilen)
        zeilen << zeile->text();
    return zeilen;
}

// Replaces all rows, so earlier ticks are lost. geaendert is emitted once at the end, also for an
// empty list. m_checkBoxen and m_namen are filled in step: the same index means the same employer
// in both, which eventFilter relies on.
void ExportAuswahl::setGemeinden(const QStringList &namen)
{
    // Deleting the row widget takes its check box and label along, so both lists hold dangling
    // pointers until they are cleared just below. The rows go at once, not through deleteLater, so
    // this must not be called from a slot that a row's own check box has triggered.
    for (QCheckBox *box : std::as_const(m_checkBoxen))
        delete box->parentWidget();
    m_checkBoxen.clear();
    m_namen.clear();
    for (const QString &name : namen) {
        auto *zeile = new QWidget(this);
        zeile->setObjectName(QStringLiteral("gemeindeZeile"));
        auto *layout = new QHBoxLayout(zeile);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        // The name stands in a label of its own so that a long name wraps instead of widening the
        // column; a click on it toggles the tick as a click on the box does.
        auto *box = new QCheckBox(zeile);
        box->setAccessibleName(name);
        // No buddy: a label with a buddy would read "&" in "St. Peter & Paul" as a shortcut mark.
        QLabel *label = plainLabel(name, zeile);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        box->installEventFilter(this);
        layout->addWidget(box, 0, Qt::AlignTop);
        layout->addWidget(label, 1);
        connect(box, &QCheckBox::toggled, this, &ExportAuswahl::geaendert);
        m_gemeindenLayout->addWidget(zeile);
        m_checkBoxen.append(box);
        m_namen.append(label);
    }
    // The rows are made after the rest of the screen; in the Tab order they come before the segments.
    QWidget *vorher = m_zeitraum->previousInFocusChain();
    while (vorher != m_zeitraum && (vorher->focusPolicy() & Qt::TabFocus) == 0)
        vorher = vorher->previousInFocusChain();
    for (QCheckBox *box : std::as_const(m_checkBoxen)) {
        // Each box is placed behind the one before it: with a predecessor A and two employers the
        // order becomes A, box 0, box 1, then the segments.
        QWidget::setTabOrder(vorher, box);
        vorher = box;
    }
    styleSegmente();
    emit geaendert();
}

int ExportAuswahl::gemeindeAnzahl() const
{
    return static_cast<int>(m_checkBoxen.size());
}

// Read afresh from the check boxes on each call, so there is no second copy of the ticks that
// could go stale.
QList<bool> ExportAuswahl::auswahl() const
{
    QList<bool> flags;
    flags.reserve(m_checkBoxen.size());
    for (const QCheckBox *box : m_checkBoxen)
        flags.append(box->isChecked());
    return flags;
}

bool ExportAuswahl::irgendeineAusgewaehlt() const
{
    return auswahl().contains(true);
}

// An index out of range is ignored. geaendert follows through the box's toggled signal, hence only
// if the tick really changes.
void ExportAuswahl::setAusgewaehlt(int index, bool ausgewaehlt)
{
    if (index >= 0 && index < m_checkBoxen.size())
        m_checkBoxen.at(index)->setChecked(ausgewaehlt);
}

QCheckBox *ExportAuswahl::gemeindeCheckBox(int index) const
{
    // value() gives a null pointer for an index out of range, where at() would not be allowed.
    return m_checkBoxen.value(index);
}

QLabel *ExportAuswahl::gemeindeLabel(int index) const
{
    return m_namen.value(index);
}

// Works for clicks and for calls from code alike. All members are changed before the display and
// the signals, so slots see the finished state; modusGeaendert comes before geaendert.
void ExportAuswahl::setModus(Modus modus)
{
    if (modus == m_modus) {
        // Nothing is emitted when the mode stays the same; the widgets are only brought back in
        // line with the members.
        zeigeAuswahl();
        return;
    }
    m_modus = modus;
    m_jahr.reset();
    // Under GrenzenBehalten the bounds stay in force even while their fields are hidden. After
    // choosing 2024 and switching to "Zeitraum", the fields read 1 January 2024 00:00 and 31
    // December 2024 23:59.
    if (m_regel == Umschaltregel::GrenzenLeeren) {
        m_ab.reset();
        m_bis.reset();
    }
    zeigeAuswahl();
    emit modusGeaendert(m_modus);
    emit geaendert();
}

// No value opens this side of the period. The signal is sent even if the value is the same as
// before, and a start after the end is accepted here; zeitraumUngueltig reports it.
void ExportAuswahl::setAb(const std::optional<QDateTime> &ab)
{
    m_ab = ab;
    zeigeAuswahl();
    emit geaendert();
}

void ExportAuswahl::setBis(const std::optional<QDateTime> &bis)
{
    m_bis = bis;
    zeigeAuswahl();
    emit geaendert();
}

// An open side stays distinct from the value 0, which is a real moment, the start of 1 January
// 1970 in UTC.
std::optional<qint64> ExportAuswahl::abMs() const
{
    return m_ab ? std::optional<qint64>(m_ab->toMSecsSinceEpoch()) : std::nullopt;
}

std::optional<qint64> ExportAuswahl::bisMs() const
{
    return m_bis ? std::optional<qint64>(m_bis->toMSecsSinceEpoch()) : std::nullopt;
}

bool ExportAuswahl::zeitraumUngueltig() const
{
    // A period with an open side cannot be invalid. With both set, the comparison is exact to the
    // millisecond, finer than the minutes shown in the fields.
    return m_ab && m_bis && m_bis->toMSecsSinceEpoch() < m_ab->toMSecsSinceEpoch();
}

std::optional<QString> ExportAuswahl::hinderungsgrund() const
{
    // The employers are checked first, so if both checks fail, only the missing employer is
    // reported.
    if (!irgendeineAusgewaehlt())
        return QStringLiteral("Es wurde kein Dienstgeber ausgewählt.");
    if (zeitraumUngueltig())
        return QStringLiteral("Zeitraum ist ungültig !!");
    return std::nullopt;
}

bool ExportAuswahl::bisAufBeginn() const
{
    // setJahr does not look at the mode, so a year can be set while "Zeitraum" is active; both
    // conditions are therefore needed.
    return m_modus == Modus::Jahr && m_jahr.has_value();
}

// Rebuilds the list without emitting geaendert. For 2020 and 2023 it offers 2020 to 2024; a
// maxYear below minYear is raised to it, so 2025 and 2020 give 2025 and 2026.
void ExportAuswahl::setJahrBereich(int minYear, int maxYear)
{
    m_minJahr = minYear;
    m_maxJahr = qMax(minYear, maxYear);
    const QSignalBlocker blocker(m_jahrAuswahl);
    m_jahrAuswahl->clear();
    for (int jahr = m_minJahr; jahr <= m_maxJahr + 1; ++jahr)
        m_jahrAuswahl->addItem(QString::number(jahr), jahr);
    // Restores the selection that clear() removed. If m_jahr is no longer in the list, nothing is
    // selected, but the year and its bounds remain set.
    zeigeAuswahl();
}

QList<int> ExportAuswahl::angeboteneJahre() const
{
    QList<int> jahre;
    for (int i = 0; i < m_jahrAuswahl->count(); ++i)
        jahre.append(m_jahrAuswahl->itemData(i).toInt());
    return jahre;
}

// Neither changes the mode nor checks that the year is offered. For 2024 the bounds run from 1
// January 2024 00:00:00.000 to the last millisecond before 2025. Without a year the earlier bounds
// stay.
void ExportAuswahl::setJahr(std::optional<int> jahr)
{
    m_jahr = jahr;
    if (jahr) {
        m_ab = QDateTime(QDate(*jahr, 1, 1), QTime(0, 0, 0, 0));
        m_bis = QDateTime(QDate(*jahr, 12, 31), QTime(23, 59, 59, 999));
    }
    zeigeAuswahl();
    emit geaendert();
}

void ExportAuswahl::setPicker(Picker picker)
{
    m_picker = std::move(picker);
}

void ExportAuswahl::setNurZeitraum(bool nurZeitraum)
{
    for (QWidget *teil : std::as_const(m_empfaengerTeile))
        teil->setVisible(!nurZeitraum);
}

QAbstractButton *ExportAuswahl::zeitraumButton() const
{
    return m_zeitraum;
}

QAbstractButton *ExportAuswahl::jahrButton() const
{
    return m_jahrSegment;
}

// Proposes the present bound, or the current time for an open side, and stores what the picker
// returns. Cancelling, or having no picker at all, leaves the bound untouched and emits nothing.
void ExportAuswahl::waehleMoment(bool ende)
{
    const std::optional<QDateTime> &jetzt = ende ? m_bis : m_ab;
    const QDateTime vorschlag = jetzt.value_or(QDateTime::currentDateTime());
    // The picker may run an event loop in which this widget gets destroyed. After it returns, no
    // member may be used before guard has been tested; that includes jetzt, which refers to a
    // member.
    const QPointer<ExportAuswahl> guard(this);
    const std::optional<QDateTime> gewaehlt = m_picker ? m_picker(this, vorschlag) : std::nullopt;
    if (!guard || !gewaehlt)
        return;
    if (ende)
        setBis(gewaehlt);
    else
        setAb(gewaehlt);
    (ende ? m_bisFeld : m_abFeld)->setFocus(Qt::OtherFocusReason);
}

// Serves two groups of widgets: the date fields, where click and keys open the picker, and the
// employer rows, where the label passes clicks to its box and the box passes its focus to the
// label. Returning true keeps the event from the watched widget.
bool ExportAuswahl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_abFeld || watched == m_bisFeld) {
        const bool ende = watched == m_bisFeld;
        // Qt sends a double click in place of the second press, so it is treated the same.
        // Swallowing it keeps the line edit from selecting text.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                static_cast<QWidget *>(watched)->setFocus(Qt::MouseFocusReason);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // The picker opens on release and only inside the field, so dragging off the field
                // before letting go calls it off, as with a button.
                if (static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint()))
                    waehleMoment(ende);
                return true;
            }
        } else if (event->type() == QEvent::KeyPress && oeffnetPicker(static_cast<QKeyEvent *>(event))) {
            // This widget may be gone when waehleMoment returns, so nothing but the return may
            // follow.
            waehleMoment(ende);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

    if (auto *label = qobject_cast<QLabel *>(watched)) {
        const qsizetype index = m_namen.indexOf(label);
        if (index >= 0 && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            QCheckBox *box = m_checkBoxen.at(index);
            box->setFocus(Qt::MouseFocusReason);
            // toggle() emits toggled, which is connected to geaendert, so a click on the name is
            // reported just like one on the box.
            box->toggle();
            return true;
        }
    } else if (auto *box = qobject_cast<QCheckBox *>(watched)) {
        // The box has no text of its own: while it has the focus, its name shows the focus colour.
        const qsizetype index = m_checkBoxen.indexOf(box);
        if (index >= 0 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            QLabel *label = m_namen.at(index);
            label->setProperty("fokus", event->type() == QEvent::FocusIn);
            // The style sheet selects on the property fokus, but Qt does not evaluate such
            // selectors again when a property changes. Unpolishing and polishing the label forces
            // it.
            label->style()->unpolish(label);
            label->style()->polish(label);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ExportAuswahl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // setStyleSheet itself causes a StyleChange event. Without m_styling that event would lead
    // straight back into styleSegmente.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !m_styling)
        styleSegmente();
}

void ExportAuswahl::styleSegmente()
{
    // The two segments form one outlined bar; the chosen one is tinted. Colours follow the theme.
    m_styling = true;
    const ThemeColors &c = ThemeColors::current();
    // The selectors rely on the object names given to the segments in the constructor and on the
    // property fokus set in eventFilter; renaming either there would silently drop the styling.
    // The right segment has no left border, so that the line between the two is not doubled.
    const QString sheet =
        QStringLiteral(
            "QPushButton#segmentZeitraum, QPushButton#segmentJahr { background: %1; color: %2; "
            "border: 1px solid %3; padding: 6px 12px; min-height: 24px; font-weight: 600; }\n"
            "QPushButton#segmentZeitraum { border-top-left-radius: 18px; border-bottom-left-radius: 18px; "
            "border-top-right-radius: 0; border-bottom-right-radius: 0; }\n"
            "QPushButton#segmentJahr { border-top-right-radius: 18px; border-bottom-right-radius: 18px; "
            "border-top-left-radius: 0; border-bottom-left-radius: 0; border-left: none; }\n"
            "QPushButton#segmentZeitraum:checked, QPushButton#segmentJahr:checked { background: %4; }\n"
            "QPushButton#segmentZeitraum:focus, QPushButton#segmentJahr:focus { border: 2px solid %5; }\n"
            "QLabel[fokus=\"true\"] { color: %5; }\n")
            .arg(c.surface.name(), c.text.name(), c.secondaryText.name(), c.tint.name(), c.primary.name());
    // Setting a style sheet restyles all child widgets, so it is skipped while the colours are the
    // same.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    m_zeitraum->setIcon(Icons::icon(QStringLiteral("date_range"), c.text, 20));
    m_jahrSegment->setIcon(Icons::icon(QStringLiteral("calendar"), c.text, 20));
    // The clear buttons are null until baueDatumFeld has made them.
    if (m_abLeeren)
        m_abLeeren->setIcon(Icons::icon(QStringLiteral("close"), c.text, 20));
    if (m_bisLeeren)
        m_bisLeeren->setIcon(Icons::icon(QStringLiteral("close"), c.text, 20));
    m_styling = false;
}

// Carries the members into the widgets, not the other way round, and emits no signal of this
// class, so it can be called after any change.
void ExportAuswahl::zeigeAuswahl()
{
    (m_modus == Modus::Jahr ? m_jahrSegment : m_zeitraum)->setChecked(true);
    m_zeitraumBereich->setVisible(m_modus == Modus::Zeitraum);
    m_jahrBereich->setVisible(m_modus == Modus::Jahr);
    m_abFeld->setText(anzeige(m_ab));
    m_bisFeld->setText(anzeige(m_bis));
    // Only a field with a value offers to clear it.
    m_abLeeren->setVisible(m_ab.has_value());
    m_bisLeeren->setVisible(m_bis.has_value());
    const QSignalBlocker blocker(m_jahrAuswahl);
    // Index -1 shows the placeholder "Jahr wählen". findData returns it as well when the year is
    // not among those offered.
    m_jahrAuswahl->setCurrentIndex(m_jahr ? m_jahrAuswahl->findData(*m_jahr) : -1);
}
