/*
 * Puts a label over a plain text editor whose height is fixed at two lines and worked out again
 * when the font or the style changes.
 */
#include "screens/setup/setup_text_area.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "widgets/field_parts.h"
SetupTextArea::SetupTextArea(const QString &label, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_edit = new QPlainTextEdit(this);
    m_edit->setAccessibleName(label);
    m_edit->setTabChangesFocus(true);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_label = FieldParts::label(label, m_edit, this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    // Focus given to this widget lands in the editor, so callers can treat the whole area as one
    // field.
    setFocusProxy(m_edit);
    fitTwoLines();
}

QString SetupTextArea::text() const
{
    return m_edit->toPlainText();
}

void SetupTextArea::setText(const QString &text)
{
    m_edit->setPlainText(text);
}

QString SetupTextArea::label() const
{
    return m_label->text();
}

void SetupTextArea::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitTwoLines();
}

void SetupTextArea::fitTwoLines()
{
    // Two lines of text plus the outline and padding of the theme's text fields.
    const int lines = m_edit->fontMetrics().lineSpacing() * 2;
    // With a line spacing of 20 and a document margin of 4 this gives 40 + 8 + 18 = 66 pixels.
    m_edit->setFixedHeight(lines + 2 * int(m_edit->document()->documentMargin()) + 18);
}
