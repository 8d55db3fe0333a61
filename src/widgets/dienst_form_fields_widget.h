#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class DatumUhrzeitFeld;
class EditableText;
class FormField;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The fields of the service being entered: "Dienstbeginn" and "Dienstende" (a click sets the
// present moment, a long press or F4 picks date and time), "Entfernungskilometer" and
// "Bemerkungen" (bound to the controller's texts in both directions). It shows what it is given
// and hands every change to the controller through its callbacks.
class DienstFormFieldsWidget : public QWidget
{
    Q_OBJECT
public:
    using DateTimeCallback = std::function<void(const QDateTime &)>;

    DienstFormFieldsWidget(DateTimeCallback onBeginnChanged, DateTimeCallback onEndeChanged, EditableText &kmText,
                           EditableText &bemerkungText, QWidget *parent = nullptr);

    void setData(const std::optional<QDateTime> &beginn, const std::optional<QDateTime> &ende,
                 bool endeNutzeStartDatum);
    void setBeginnError(const QString &message);
    void setEndeError(const QString &message);
    QString beginnError() const;
    QString endeError() const;

    // "d. MMMM yyyy HH:mm" in German, e.g. "3. März 2025 09:05".
    static QString formatDateTime(const QDateTime &value);

    // What the pickers propose: for a long press the field's own value, else the present moment.
    // The end field opened from the keyboard proposes the start instead while the musician's
    // setting "Dienstende nutzt Startdatum" is on.
    QDateTime longPressProposal(bool ende) const;
    QDateTime keyboardProposal(bool ende) const;

    DatumUhrzeitFeld *beginnField() const { return m_beginn; }
    DatumUhrzeitFeld *endeField() const { return m_ende; }
    QLineEdit *kmEdit() const;
    QPlainTextEdit *bemerkungEdit() const { return m_bemerkung; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepTwoRemarkLines();
    void pickFor(bool ende, const QDateTime &proposal);
    void hand(bool ende, const QDateTime &value);

    DateTimeCallback m_onBeginn;
    DateTimeCallback m_onEnde;
    DatumUhrzeitFeld *m_beginn;
    DatumUhrzeitFeld *m_ende;
    QLabel *m_beginnError;
    QLabel *m_endeError;
    FormField *m_km;
    QPlainTextEdit *m_bemerkung;
    QPointer<EditableText> m_kmText;
    QPointer<EditableText> m_bemerkungText;
    std::optional<QDateTime> m_beginnValue;
    std::optional<QDateTime> m_endeValue;
    bool m_endeNutztStart = true;
};
