/*
 * Builds the entry form for one service and links it to its controller in two different ways. The
 * date fields go one way: a click, a long press or the picker key ends in hand(), which calls a
 * callback, and the field shows a new value once setData() is called. The two texts are bound both
 * ways to EditableText objects, with comparisons that keep a change from going round in circles.
 * Errors appear in a label under each date field, together with a hint saved in the constructor.
 */
#include "widgets/dienst_form_fields_widget.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtMath>

#include "controllers/editable_text.h"
#include "widgets/datum_uhrzeit_feld.h"
#include "widgets/datum_uhrzeit_picker.h"
#include "widgets/field_parts.h"
#include "widgets/form_field.h"

// The callbacks are moved in, but the two texts stay with the caller: the form keeps QPointers to
// them, which turn null when the objects are destroyed.
DienstFormFieldsWidget::DienstFormFieldsWidget(DateTimeCallback onBeginnChanged, DateTimeCallback onEndeChanged,
                                               EditableText &kmText, EditableText &bemerkungText, QWidget *parent)
    : QWidget(parent),
      m_onBeginn(std::move(onBeginnChanged)),
      m_onEnde(std::move(onEndeChanged)),
      m_kmText(&kmText),
      m_bemerkungText(&bemerkungText)
{
    setObjectName(QStringLiteral("dienstFormFields"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto *beginnLabel = FieldParts::label(QStringLiteral("Dienstbeginn"), nullptr, this);
    m_beginn = new DatumUhrzeitFeld(this);
    m_beginn->setObjectName(QStringLiteral("dienstBeginn"));
    m_beginn->setAccessibleName(QStringLiteral("Dienstbeginn"));
    beginnLabel->setBuddy(m_beginn);
    m_beginnError = FieldParts::errorLabel(this);
    layout->addWidget(beginnLabel);
    layout->addWidget(m_beginn);
    layout->addWidget(m_beginnError);
    layout->addSpacing(4);

    auto *endeLabel = FieldParts::label(QStringLiteral("Dienstende"), nullptr, this);
    m_ende = new DatumUhrzeitFeld(this);
    m_ende->setObjectName(QStringLiteral("dienstEnde"));
    m_ende->setAccessibleName(QStringLiteral("Dienstende"));
    endeLabel->setBuddy(m_ende);
    m_endeError = FieldParts::errorLabel(this);
    layout->addWidget(endeLabel);
    layout->addWidget(m_ende);
    layout->addWidget(m_endeError);
    layout->addSpacing(4);

    m_km = new FormField(QStringLiteral("Entfernungskilometer"), this);
    m_km->setObjectName(QStringLiteral("km"));
    // A number is expected, but anything typed is kept as it is ("ca. 7").
    m_km->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_km->setText(kmText.text());
    layout->addWidget(m_km);
    layout->addSpacing(4);

    auto *bemerkungLabel = FieldParts::label(QStringLiteral("Bemerkungen"), nullptr, this);
    m_bemerkung = new QPlainTextEdit(this);
    m_bemerkung->setObjectName(QStringLiteral("bemerkung"));
    m_bemerkung->setAccessibleName(QStringLiteral("Bemerkungen"));
    // Otherwise Tab would insert a tab character into the remark instead of moving on to the next
    // field.
    m_bemerkung->setTabChangesFocus(true);
    m_bemerkung->setPlainText(bemerkungText.text());
    bemerkungLabel->setBuddy(m_bemerkung);
    // Room for two lines; a longer remark scrolls, and so does the form when the window is small.
    m_bemerkung->ensurePolished();
    // Needs the polish just done, because the style sheet can change the font that is measured
    // here. The event filter is installed afterwards and does not see that first polish, so the
    // height is set directly.
    keepTwoRemarkLines();
    m_bemerkung->installEventFilter(this);
    layout->addWidget(bemerkungLabel);
    layout->addWidget(m_bemerkung);

    // Read before an error is shown, while the description is still the field's original one.
    // setBeginnError() and setEndeError() pass it on with each message; the end field gets the
    // same hint as the start field.
    const QString hint = m_beginn->accessibleDescription();
    m_beginn->setProperty("hint", hint);
    m_ende->setProperty("hint", hint);

    // In hand(), pickFor() and the proposals, false stands for the start and true for the end. A
    // click writes nothing into the field itself; it hands the present moment to the callback.
    connect(m_beginn, &DatumUhrzeitFeld::tapped, this, [this] { hand(false, QDateTime::currentDateTime()); });
    connect(m_ende, &DatumUhrzeitFeld::tapped, this, [this] { hand(true, QDateTime::currentDateTime()); });
    connect(m_beginn, &DatumUhrzeitFeld::longPressed, this, [this] { pickFor(false, longPressProposal(false)); });
    connect(m_ende, &DatumUhrzeitFeld::longPressed, this, [this] { pickFor(true, longPressProposal(true)); });
    connect(m_beginn, &DatumUhrzeitFeld::pickerKeyPressed, this, [this] { pickFor(false, keyboardProposal(false)); });
    connect(m_ende, &DatumUhrzeitFeld::pickerKeyPressed, this, [this] { pickFor(true, keyboardProposal(true)); });

    // Both directions: every change of the field writes the controller's text (typing, and also text
    // set by a screen reader or an input method), a reset by the controller shows here.
    connect(m_km->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        // Null once the controller's text object has been destroyed; typing then stays in the
        // field.
        if (m_kmText)
            m_kmText->setText(text);
    });
    // When typed text comes back through this signal, both texts are equal and setText() is
    // skipped. Without the comparison, inserting a digit in the middle of the number would throw
    // the cursor to the end.
    connect(&kmText, &EditableText::changed, m_km->lineEdit(), [this](const QString &text) {
        if (m_km->text() != text)
            m_km->setText(text);  // cursor at the end, nothing selected
    });
    // This signal carries no text and can also come from a mere change of formatting, so the
    // contents are compared before the controller's text is written.
    connect(m_bemerkung, &QPlainTextEdit::textChanged, this, [this] {
        if (m_bemerkungText && m_bemerkungText->text() != m_bemerkung->toPlainText())
            m_bemerkungText->setText(m_bemerkung->toPlainText());
    });
    connect(&bemerkungText, &EditableText::changed, m_bemerkung, [this](const QString &text) {
        if (m_bemerkung->toPlainText() != text) {
            m_bemerkung->setPlainText(text);
            // setPlainText() leaves the cursor at the start; this puts it where typing goes on, as
            // in the kilometre field.
            m_bemerkung->moveCursor(QTextCursor::End);
        }
    });

    setTabOrder(m_beginn, m_ende);
    setTabOrder(m_ende, m_km->lineEdit());
    setTabOrder(m_km->lineEdit(), m_bemerkung);
    // Calling setFocus() on the whole form lands in the start field.
    setFocusProxy(m_beginn);
}

void DienstFormFieldsWidget::keepTwoRemarkLines()
{
    // Two lines as the text layout sets them (their height rounded up), the document's margins above
    // and below, the pixel the text field keeps free at the bottom, and the field's padding and
    // border (7 px on each side).
    const int line = qCeil(QFontMetricsF(m_bemerkung->font()).height());
    const int margins = qCeil(2 * m_bemerkung->document()->documentMargin());
    // With a line height of 16.4 px and a document margin of 4 px this gives 2 * 17 + 8 + 1 + 14 =
    // 57 px.
    m_bemerkung->setFixedHeight(2 * line + margins + 1 + 2 * 7);
}

bool DienstFormFieldsWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Every polish by the style sheet (a change of theme) sets the field's own minimum height of one
    // line again, and a new font changes the height of a line.
    if (watched == m_bemerkung && (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange ||
                                   event->type() == QEvent::FontChange))
        keepTwoRemarkLines();
    // The event is not consumed, so the remark field still handles it after the height has been
    // set.
    return QWidget::eventFilter(watched, event);
}

QLineEdit *DienstFormFieldsWidget::kmEdit() const
{
    return m_km->lineEdit();
}

QString DienstFormFieldsWidget::formatDateTime(const QDateTime &value)
{
    return QLocale(QLocale::German).toString(value, QStringLiteral("d. MMMM yyyy HH:mm"));
}

void DienstFormFieldsWidget::setData(const std::optional<QDateTime> &beginn, const std::optional<QDateTime> &ende,
                                     bool endeNutzeStartDatum)
{
    // The values are kept beside the displayed text because the proposals need the QDateTime
    // itself. An empty optional clears the field. No callback is called here, so a controller may
    // answer a callback with setData() without starting a loop.
    m_beginnValue = beginn;
    m_endeValue = ende;
    m_endeNutztStart = endeNutzeStartDatum;
    m_beginn->setText(beginn ? formatDateTime(*beginn) : QString());
    m_ende->setText(ende ? formatDateTime(*ende) : QString());
}

void DienstFormFieldsWidget::setBeginnError(const QString &message)
{
    FieldParts::showError(m_beginnError, m_beginn, message, m_beginn->property("hint").toString());
}

void DienstFormFieldsWidget::setEndeError(const QString &message)
{
    FieldParts::showError(m_endeError, m_ende, message, m_ende->property("hint").toString());
}

QString DienstFormFieldsWidget::beginnError() const
{
    return m_beginnError->text();
}

QString DienstFormFieldsWidget::endeError() const
{
    return m_endeError->text();
}

QDateTime DienstFormFieldsWidget::longPressProposal(bool ende) const
{
    const std::optional<QDateTime> &own = ende ? m_endeValue : m_beginnValue;
    return own ? *own : QDateTime::currentDateTime();
}

QDateTime DienstFormFieldsWidget::keyboardProposal(bool ende) const
{
    // With a start of 18:00, an end of 23:00 and the flag on, the key proposes 18:00 where a long
    // press proposes 23:00. If there is no start, the present moment is proposed, even when the
    // end already has a value.
    if (ende && m_endeNutztStart)
        return m_beginnValue ? *m_beginnValue : QDateTime::currentDateTime();
    return longPressProposal(ende);
}

void DienstFormFieldsWidget::pickFor(bool ende, const QDateTime &proposal)
{
    // pick() returns after the user has decided, and the form may have been destroyed by then. The
    // QPointer shows this before a member is touched. Without a picked value the callback is not
    // called and the old value stays.
    const QPointer<DienstFormFieldsWidget> self(this);
    const std::optional<QDateTime> picked = DatumUhrzeitPicker::pick(this, proposal);
    if (!self || !picked)
        return;
    hand(ende, *picked);
    (ende ? m_ende : m_beginn)->setFocus(Qt::OtherFocusReason);
}

void DienstFormFieldsWidget::hand(bool ende, const QDateTime &value)
{
    // A reference, so the std::function is not copied for each call; an empty callback drops the
    // value.
    const DateTimeCallback &callback = ende ? m_onEnde : m_onBeginn;
    if (callback)
        callback(value);
}
