/*
 * Runs each text change of a field through the formatter and writes the result back. Cursor and
 * selection signals keep m_last current between edits; a text change takes it as the old value,
 * then stores the result there. m_applying mutes both slots during the write-back.
 */
#include "widgets/muskey_binding.h"

#include <QLineEdit>

MuskeyBinding *MuskeyBinding::bind(QLineEdit *edit, MuskeyFormatter formatter)
{
    return new MuskeyBinding(edit, std::move(formatter));
}

MuskeyBinding::MuskeyBinding(QLineEdit *edit, MuskeyFormatter formatter)
    : QObject(edit), m_edit(edit), m_formatter(std::move(formatter))
{
    connect(edit, &QLineEdit::textChanged, this, &MuskeyBinding::onTextChanged);
    // The cursor and selection as they stand before the next edit. While an edit is under way the
    // field's text already differs from the remembered one, and then the remembered state stays.
    connect(edit, &QLineEdit::cursorPositionChanged, this, &MuskeyBinding::remember);
    connect(edit, &QLineEdit::selectionChanged, this, &MuskeyBinding::remember);
    m_last = MuskeyFormatter::Value(QString(), 0);
    onTextChanged(edit->text());
}

void MuskeyBinding::remember()
{
    if (m_applying || m_edit->text() != m_last.text)
        return;
    const int cursor = m_edit->cursorPosition();
    int anchor = cursor;
    if (m_edit->hasSelectedText()) {
        const int start = m_edit->selectionStart();
        const int end = start + int(m_edit->selectedText().size());
        // The anchor is the selection's other end: with 2 to 5 selected and the cursor at 2, it is
        // 5.
        anchor = cursor == start ? end : start;
    }
    m_last = MuskeyFormatter::Value(m_last.text, cursor, anchor);
}

void MuskeyBinding::onTextChanged(const QString &text)
{
    if (m_applying || text == m_last.text)
        return;
    const MuskeyFormatter::Value shown =
        m_formatter.formatEditUpdate(m_last, MuskeyFormatter::Value(text, m_edit->cursorPosition()));
    m_applying = true;
    if (shown.text != text)
        m_edit->setText(shown.text);
    // setText puts the cursor at the end, so the position is set after it.
    m_edit->setCursorPosition(shown.cursor);
    m_applying = false;
    // A refused edit gives back the old text and so emits nothing.
    const bool changed = shown.text != m_last.text;
    m_last = MuskeyFormatter::Value(shown.text, shown.cursor);
    if (changed)
        emit shownTextChanged(shown.text);
}
