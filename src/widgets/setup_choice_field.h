#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;

// A choice of the wizard and the musician form with its label above (the list's buddy), a hint
// while nothing is chosen, and the validation message in red below.
class SetupChoiceField : public QWidget
{
    Q_OBJECT
public:
    SetupChoiceField(const QString &label, const QString &hint, const QStringList &entries, QWidget *parent = nullptr);

    QComboBox *comboBox() const { return m_combo; }
    // The chosen entry; empty while nothing is chosen.
    QString chosen() const;
    // Chooses the entry with exactly this text; any other text (or none) leaves nothing chosen.
    void setChosen(const QString &text);
    // A control beside the list at its right end (an information button).
    void addTrailingWidget(QWidget *widget);
    void setError(const QString &message);
    QString error() const;
    QString label() const;

private:
    QLabel *m_label;
    QComboBox *m_combo;
    QLabel *m_error;
    QHBoxLayout *m_row;
};
