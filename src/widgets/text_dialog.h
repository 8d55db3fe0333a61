#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// A dialog that shows a longer plain text: its title as heading beside an icon, the text in a
// scrolling area and a "Schließen" button. As wide as the longest lines allow and never taller than
// most of the window, so it always stays inside it.
class TextDialog : public QDialog
{
    Q_OBJECT
public:
    TextDialog(const QString &title, const QString &iconName, const QString &text, QWidget *parent = nullptr);

    QString text() const;
    QLabel *textLabel() const { return m_text; }
    QPushButton *closeButton() const { return m_close; }

private:
    QLabel *m_text;
    QPushButton *m_close;
};
