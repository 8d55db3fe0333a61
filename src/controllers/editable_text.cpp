/*
 * Stores one text and reports real changes only, which ends two-way binding echoes.
 */
#include "controllers/editable_text.h"

EditableText::EditableText(QObject *parent) : QObject(parent) {}

void EditableText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit changed(m_text);
}
