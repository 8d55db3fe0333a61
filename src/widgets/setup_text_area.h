#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// A text field of several lines ("Sonstiges", "Bemerkung", "Bemerkungen"): the label above is the
// field's buddy; Tab leaves the field instead of typing a tab, Enter starts a new line. Two lines
// are visible unless told otherwise; with a maximum length a counter "12/2000" shows under it at the
// right and further input stops (a longer text given with setText is kept whole).
class SetupTextArea : public QWidget
{
    Q_OBJECT
public:
    SetupTextArea(const QString &label, QWidget *parent = nullptr);

    QPlainTextEdit *edit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    QString label() const;

    void setVisibleLines(int lines);
    void setMaxLength(int n);
    int maxLength() const { return m_maxLength; }
    QLabel *counterLabel() const { return m_counter; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitLines();
    void enforceMaxLength();

    QLabel *m_label;
    QPlainTextEdit *m_edit;
    QLabel *m_counter = nullptr;
    int m_lines = 2;
    int m_maxLength = -1;
    int m_allowed = 0;  // the length of a longer text that was set, until it is edited shorter
};
