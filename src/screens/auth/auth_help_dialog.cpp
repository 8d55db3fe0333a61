/*
 * Builds a help dialog from a list of label and text pairs and supplies the lists for login and
 * registration. The constructor lays out heading, introduction, one row per pair and a close
 * button; a caller picks a list, passes it in and runs the dialog.
 */
#include "screens/auth/auth_help_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

AuthHelpDialog::AuthHelpDialog(const QList<Item> &items, QWidget *parent) : QDialog(parent)
{
    const QString title = QStringLiteral("Hilfe – Gemeinde");
    setWindowTitle(title);
    setMinimumWidth(420);
    // Colour and pixel ratio are read while the dialog is built, and the icons are drawn from them
    // once.
    const QColor blue = ThemeColors::current().primary;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("help"), blue, 24, devicePixelRatioF()));
    head->addWidget(icon);
    auto *heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    head->addWidget(heading, 1);
    layout->addLayout(head);

    auto *intro = new QLabel(
        QStringLiteral("Die App läuft lokal auf Ihrem Gerät. Alle Daten bleiben auf Ihrem Rechner."), this);
    intro->setWordWrap(true);
    intro->setStyleSheet(QStringLiteral("font-weight: 500;"));
    layout->addWidget(intro);

    // An empty list is allowed: heading, introduction and button remain.
    for (const Item &item : items) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *bullet = new QLabel(this);
        bullet->setPixmap(Icons::pixmap(QStringLiteral("info"), blue, 20, devicePixelRatioF()));
        bullet->setAlignment(Qt::AlignTop);
        // Aligned to the top, so that the icon stays beside the first line when a long text wraps.
        row->addWidget(bullet, 0, Qt::AlignTop);
        // Fixed texts of the program; the label is bold, the text follows after ": ".
        auto *text = new QLabel(this);
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        // Both parts are escaped, so quotes or angle brackets in them cannot turn into markup. The
        // two-argument arg() fills both places in one pass: a "%2" inside the label would stay as
        // it is. The label "E-Mail" gives "<b>E-Mail: </b>" followed by its text.
        text->setText(QStringLiteral("<b>%1: </b>%2").arg(item.first.toHtmlEscaped(), item.second.toHtmlEscaped()));
        // Screen readers get the same words without the tags and escapes.
        text->setAccessibleName(item.first + QStringLiteral(": ") + item.second);
        row->addWidget(text, 1);
        layout->addLayout(row);
    }

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::AcceptRole);
    close->setProperty("role", QStringLiteral("text"));
    // The button's own click closes the dialog; the accepted signal of the button box is not
    // connected.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// The quoted caption repeats the text of the register button in LoginSeite, so the two have to be
// changed together.
QList<AuthHelpDialog::Item> AuthHelpDialog::loginItems()
{
    return {{QStringLiteral("Anmelden"),
             QStringLiteral("Geben Sie Ihre E-Mail und Ihr Passwort ein, um sich anzumelden.")},
            {QStringLiteral("Registrieren"),
             QStringLiteral("Haben Sie noch kein Konto? Klicken Sie auf \"Noch kein Konto? Registrieren\" unten auf der "
                            "Seite.")}};
}

// Fixed wording, not derived from any check: when the password rule or the role of the first
// account changes, these texts must be changed by hand.
QList<AuthHelpDialog::Item> AuthHelpDialog::registerItems()
{
    return {{QStringLiteral("Erster Benutzer"),
             QStringLiteral("Das erste registrierte Mitglied wird automatisch zum Admin mit vollen Rechten ernannt.")},
            {QStringLiteral("Anzeigename"), QStringLiteral("Der Name, der anderen Benutzern angezeigt wird.")},
            {QStringLiteral("E-Mail"), QStringLiteral("Wird als Benutzername für die Anmeldung verwendet.")},
            {QStringLiteral("Passwort"),
             QStringLiteral("Mindestens 8 Zeichen, ein Großbuchstabe, ein Kleinbuchstabe und eine Ziffer.")}};
}
