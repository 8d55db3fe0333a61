#pragma once

#include <QWidget>

class QLabel;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

// An outlined text field with its label above (the label is the field's buddy, so screen readers
// announce it) and the validation message in red below.
class FormField : public QWidget
{
    Q_OBJECT
public:
    FormField(const QString &label, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    void setLeadingIcon(const QString &iconName);
    // A control beside the field at its right end (an information button).
    void addTrailingWidget(QWidget *widget);
    // Hidden text with an eye button at the end that shows or hides it.
    void setPasswordMode();
    bool passwordHidden() const { return m_hidden; }
    QToolButton *passwordToggle() const { return m_eye; }
    void setPasswordHidden(bool hidden);

    // At most n characters can be typed; a counter "12/100" under the field at the right shows how
    // many are used. A longer text given with setText is kept whole until it is edited.
    void setMaxLength(int n);
    QLabel *counterLabel() const { return m_counter; }

    void setError(const QString &message);
    QString error() const;
    QString label() const;

signals:
    void submitted();

protected:
    // The leading icon is drawn in the theme's colour; a theme change redraws it.
    void changeEvent(QEvent *event) override;

private:
    void paintLeadingIcon();

    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_error;
    QLabel *m_counter = nullptr;
    int m_maxLength = -1;
    QHBoxLayout *m_row;
    QHBoxLayout *m_below;
    QToolButton *m_eye = nullptr;
    QLabel *m_leadingIcon = nullptr;
    QString m_leadingIconName;
    bool m_hidden = false;
};
