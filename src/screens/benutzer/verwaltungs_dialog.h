#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The frame of the account dialogs: the title as heading, the dialog's own content, and the row of
// "Abbrechen" and the main action at the bottom right. Only the main action accepts; every other
// way of closing (Abbrechen, Escape, the window's close button) answers no.
class VerwaltungsDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind
    {
        Save,
        Destructive
    };

    VerwaltungsDialog(const QString &title, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *mainButton() const { return m_main; }

    // Hides a password as it is typed, each character shown as "•".
    static void hidePassword(QLineEdit *edit);

protected:
    QVBoxLayout *content() const { return m_content; }
    // Adds the button row; call once, after the content.
    void addButtons(const QString &mainText, Kind kind);
    // A text line of the dialog; names inside it are shown as typed, never as markup.
    QLabel *addMessage(const QString &text);

private:
    QVBoxLayout *m_content;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_main = nullptr;
};
