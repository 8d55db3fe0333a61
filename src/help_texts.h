#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

// The fixed German help texts behind the question-mark buttons, and the pieces of the support
// e-mail that the about page prepares. Data only; the dialogs that show them live with the screens.
class HelpTexts
{
public:
    // Every help topic, in the order of the table.
    static QStringList topics();
    // The text of a topic, or "Keine Hilfe verfügbar." when the topic has none.
    static QString text(const QString &topic);
    static QString keineHilfeText();

    // The two support contacts that receive the support e-mail; the first one is also the text of
    // the link line on the about page. Change them here and nowhere else.
    static QStringList supportRecipients();
    static QString supportMailSubject();
    static QString supportMailBody();

    // "key=value" pairs joined with "&", in the given order. Key and value are encoded as a URI
    // component: ASCII letters, digits and - _ . ! ~ * ' ( ) stay as they are, every other
    // character becomes its UTF-8 bytes as %XX with upper-case hex digits (a blank is %20).
    static QString encodeQueryParameters(const QList<QPair<QString, QString>> &parameters);

    // "mailto:" + the recipients joined by a comma + "?" + subject and body encoded as above.
    static QString supportMailLink();
    // The same link as a QUrl, taken over byte for byte (QUrl must not re-encode the query, or the
    // mail program would see a different subject and body). Invalid if QUrl would change a byte.
    static QUrl supportMailUrl();
};
