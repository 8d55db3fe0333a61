#include "widgets/setup_text_area.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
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
    setFocusProxy(m_edit);
    fitLines();
}

QString SetupTextArea::text() const
{
    return m_edit->toPlainText();
}

void SetupTextArea::setText(const QString &text)
{
    // A stored text longer than the limit is shown whole, so that saving the form does not cut it.
    m_allowed = int(text.size());
    m_edit->setPlainText(text);
}

QString SetupTextArea::label() const
{
    return m_label->text();
}

void SetupTextArea::setVisibleLines(int lines)
{
    m_lines = qMax(1, lines);
    fitLines();
}

void SetupTextArea::setMaxLength(int n)
{
    m_maxLength = n;
    if (!m_counter) {
        m_counter = new QLabel(this);
        m_counter->setProperty("role", QStringLiteral("caption"));
        m_counter->setTextFormat(Qt::PlainText);
        static_cast<QVBoxLayout *>(layout())->addWidget(m_counter, 0, Qt::AlignRight);
        connect(m_edit, &QPlainTextEdit::textChanged, this, &SetupTextArea::enforceMaxLength);
    }
    enforceMaxLength();
}

void SetupTextArea::enforceMaxLength()
{
    QString text = m_edit->toPlainText();
    // A longer text that was set may shrink, never grow again.
    const int limit = m_maxLength < 0 ? -1 : qMax(m_maxLength, m_allowed);
    if (limit >= 0 && text.size() > limit) {
        // What goes beyond the limit is not taken, wherever it was typed or pasted.
        QTextCursor cursor = m_edit->textCursor();
        const int excess = int(text.size()) - limit;
        const int position = cursor.position();
        const int from = qMax(0, position - excess);
        text.remove(from, position - from);
        if (text.size() > limit)
            text.truncate(limit);
        {
            const QSignalBlocker blocker(m_edit);
            m_edit->setPlainText(text);
        }
        cursor = m_edit->textCursor();
        cursor.setPosition(qMin(from, int(text.size())));
        m_edit->setTextCursor(cursor);
    }
    m_allowed = qMin(m_allowed, int(text.size()));
    if (m_counter)
        m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(m_maxLength));
}

void SetupTextArea::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitLines();
}

void SetupTextArea::fitLines()
{
    // Through the field's own style sheet: the theme's sheet sets a one-line minimum height for text
    // fields whenever it polishes them, and would win over a fixed height set directly. The theme's
    // padding and outline come on top of this content height.
    const int height = m_edit->fontMetrics().lineSpacing() * m_lines + 2 * int(m_edit->document()->documentMargin());
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit { min-height: %1px; max-height: %1px; }").arg(height));
}
