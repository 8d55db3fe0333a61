#pragma once

#include <QString>

#include "widgets/text_dialog.h"

// The help behind the question-mark button of most screens: the text of the screen's topic in a
// scrolling area, or "Keine Hilfe verfügbar." for a topic without one, and a "Schließen" button.
class HelpDialog : public TextDialog
{
    Q_OBJECT
public:
    explicit HelpDialog(const QString &topic, QWidget *parent = nullptr);

    // Opens the help of a topic and waits until it is closed.
    static void show(QWidget *parent, const QString &topic);
    using QDialog::show;

    QString topic() const { return m_topic; }

private:
    QString m_topic;
};
