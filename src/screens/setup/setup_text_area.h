#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// A two-line text field of the wizard's long form ("Sonstiges", "Bemerkung"): the label above is the
// field's buddy; Tab leaves the field instead of typing a tab, Enter starts a new line.
class SetupTextArea : public QWidget
{
    Q_OBJECT
public:
    SetupTextArea(const QString &label, QWidget *parent = nullptr);

    QPlainTextEdit *edit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    QString label() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitTwoLines();

    QLabel *m_label;
    QPlainTextEdit *m_edit;
};
