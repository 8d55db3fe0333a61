#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

// The confirmation asked before a service or a master-data record is deleted: the question as
// window title and heading, the consequences as text, and "Abbruch" beside "Löschen". Deleting is
// never the answer by accident: "Abbruch" holds the focus and answers Enter, and every other way of
// closing (Escape, the window's close button) counts as "Abbruch" too.
class LoeschenJaNeinDialog : public QDialog
{
    Q_OBJECT
public:
    LoeschenJaNeinDialog(const QString &title, const QString &content, QWidget *parent = nullptr);

    QPushButton *abbruchButton() const { return m_abbruch; }
    QPushButton *loeschenButton() const { return m_loeschen; }
    QLabel *contentLabel() const { return m_content; }

private:
    QLabel *m_content;
    QPushButton *m_abbruch;
    QPushButton *m_loeschen;
};

// Shows the dialog modally; true only when "Löschen" was pressed. Also false when the parent
// closed while the dialog was open.
bool loeschenJaNeinDialog(QWidget *parent, const QString &title, const QString &content);
