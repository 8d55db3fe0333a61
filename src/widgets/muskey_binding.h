#pragma once

#include <QObject>

#include "widgets/muskey_formatter.h"

class QLineEdit;

// Applies a MuskeyFormatter to every change of a QLineEdit's text: typed, pasted, dropped, set by the
// program or through the accessibility interface. It watches textChanged, the one signal all of them
// pass, and remembers the text and cursor of the last accepted state as the "before" of the next edit.
class MuskeyBinding : public QObject
{
    Q_OBJECT
public:
    // The binding lives as long as the field; the field's current text is formatted at once.
    static MuskeyBinding *bind(QLineEdit *edit, MuskeyFormatter formatter);

    const MuskeyFormatter &formatter() const { return m_formatter; }

signals:
    // The text as shown after each change. Listen here rather than to the field's textChanged: a
    // refused edit reaches the field's later listeners after its correction, so they would end with
    // the refused text.
    void shownTextChanged(const QString &text);

private:
    MuskeyBinding(QLineEdit *edit, MuskeyFormatter formatter);
    void onTextChanged(const QString &text);
    void remember();

    QLineEdit *m_edit;
    MuskeyFormatter m_formatter;
    MuskeyFormatter::Value m_last;
    bool m_applying = false;
};
