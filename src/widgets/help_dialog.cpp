#include "widgets/help_dialog.h"

#include <QLabel>
#include <QPointer>

#include "help_texts.h"

HelpDialog::HelpDialog(const QString &topic, QWidget *parent)
    : TextDialog(QStringLiteral("Hilfe"), QStringLiteral("help"), HelpTexts::text(topic), parent), m_topic(topic)
{
    setObjectName(QStringLiteral("helpDialog"));
    textLabel()->setObjectName(QStringLiteral("helpText"));
}

void HelpDialog::show(QWidget *parent, const QString &topic)
{
    // On the heap: should the screen close while the help is open, it takes the dialog with it.
    QPointer<HelpDialog> dialog = new HelpDialog(topic, parent);
    dialog->exec();
    delete dialog.data();
}
