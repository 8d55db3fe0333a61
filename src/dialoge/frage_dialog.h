#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

// A question before an action that cannot simply be taken back: the question as window title and
// heading, the consequences as text, and the safe answer beside the action. The action is never the
// answer by accident: the safe answer holds the focus and answers Enter, and every other way of
// closing (Escape, the window's close button) counts as the safe answer too.
class FrageDialog : public QDialog
{
    Q_OBJECT
public:
    // aktionRolle is the style role of the action's button ("destructive", "save", ...).
    FrageDialog(const QString &title, const QString &content, const QString &abbruchText, const QString &aktionText,
                const QString &aktionRolle, QWidget *parent = nullptr);

    QPushButton *abbruchButton() const { return m_abbruch; }
    QPushButton *aktionButton() const { return m_aktion; }
    QLabel *contentLabel() const { return m_content; }

private:
    QLabel *m_content;
    QPushButton *m_abbruch;
    QPushButton *m_aktion;
};

// Shows the dialog modally; true only when the action was chosen. Also false when the parent closed
// while the dialog was open.
bool frageDialog(QWidget *parent, const QString &title, const QString &content, const QString &abbruchText,
                 const QString &aktionText, const QString &aktionRolle);
