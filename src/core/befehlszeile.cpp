/*
 * Turns the raw argument list into a decision: end now with a text and a status, or start
 * normally. One table, optionen(), feeds the parser, the help text and the error messages, so an
 * option is declared in one place. auswerten() answers in a fixed order: refused command line,
 * stray word, help, version. On a refusal fehlerText() walks the arguments again to word the cause
 * in German.
 */
#include "core/befehlszeile.h"

#include <QCommandLineParser>

#include "vars_und_consts.h"

namespace {

// Names are stored without dashes, the form in which the parser and optionsName() deliver them.
struct Option
{
    QStringList namen;
    bool mitWert;
    const char *beschreibung;  // nullptr: accepted, but not listed in the help
};

const QString kHilfe = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

// The program's own options, and the start options Qt's application object reads itself (the
// desktop's session manager restarts a program with "-session", a user may choose "-style" or
// "-platform"). Qt takes them with one dash or two, so the parser reads "-name" as a long option.
const QList<Option> &optionen()
{
    // Built once on the first call and never changed, so findeOption() may hand out pointers into
    // it.
    static const QList<Option> liste{
        {{QStringLiteral("h"), kHilfe}, false, "Zeigt diese Hilfe an."},
        {{QStringLiteral("v"), kVersion}, false, "Zeigt die Version des Programms an."},
        {{QStringLiteral("platform")}, true, nullptr},
        {{QStringLiteral("platformpluginpath")}, true, nullptr},
        {{QStringLiteral("platformtheme")}, true, nullptr},
        {{QStringLiteral("plugin")}, true, nullptr},
        {{QStringLiteral("qwindowgeometry")}, true, nullptr},
        {{QStringLiteral("qwindowicon")}, true, nullptr},
        {{QStringLiteral("qwindowtitle")}, true, nullptr},
        {{QStringLiteral("session")}, true, nullptr},
        {{QStringLiteral("display")}, true, nullptr},
        {{QStringLiteral("geometry")}, true, nullptr},
        {{QStringLiteral("style")}, true, nullptr},
        {{QStringLiteral("stylesheet")}, true, nullptr},
        {{QStringLiteral("reverse")}, false, nullptr},
        {{QStringLiteral("widgetcount")}, false, nullptr},
        {{QStringLiteral("nograb")}, false, nullptr},
        {{QStringLiteral("dograb")}, false, nullptr},
        {{QStringLiteral("sync")}, false, nullptr},
    };
    return liste;
}

// "--name=wert" or "-name" as typed gives "name".
QString optionsName(const QString &argument)
{
    QString name = argument.section(QLatin1Char('='), 0, 0);
    // Strips every leading dash: "--style=x" and "-style=x" both end as "style".
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name;
}

const Option *findeOption(const QString &name)
{
    for (const Option &option : optionen()) {
        if (option.namen.contains(name))
            return &option;
    }
    return nullptr;
}

bool istOption(const QString &argument)
{
    // A lone "-" and the separator "--" do not count as options; the parser treats neither as one.
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("--");
}

QString inAnfuehrung(const QString &text)
{
    return QStringLiteral("\u201E") + text + QStringLiteral("\u201C");
}

// What is wrong with a command line the parser refused, in German.
QString fehlerText(const QCommandLineParser &parser, const QStringList &argumente)
{
    QStringList zeilen;
    const QStringList unbekannt = parser.unknownOptionNames();
    for (const QString &argument : argumente.mid(1)) {
        if (!istOption(argument))
            continue;
        const QString name = optionsName(argument);
        const Option *option = findeOption(name);
        // The parser lists unknown names without dashes or value, hence the comparison by bare
        // name; "--foo=1" is then quoted as "--foo".
        if (unbekannt.contains(name)) {
            zeilen
                << QStringLiteral("Unbekannte Option %1.").arg(inAnfuehrung(argument.section(QLatin1Char('='), 0, 0)));
        } else if (option && !option->mitWert && argument.contains(QLatin1Char('='))) {
            zeilen << QStringLiteral("Die Option %1 nimmt keinen Wert an.")
                          .arg(inAnfuehrung(argument.section(QLatin1Char('='), 0, 0)));
        }
    }
    // A value option at the very end has no value left to take.
    const QString letztes = argumente.size() > 1 ? argumente.last() : QString();
    // An "=" means the value is attached, as in "-style=x", so only the bare form can lack one.
    if (istOption(letztes) && !letztes.contains(QLatin1Char('='))) {
        const Option *option = findeOption(optionsName(letztes));
        if (option && option->mitWert)
            zeilen << QStringLiteral("Zur Option %1 fehlt der Wert.").arg(inAnfuehrung(letztes));
    }
    // Keeps the message from being empty when the parser refused for a reason the checks above do
    // not recognise.
    if (zeilen.isEmpty())
        zeilen << QStringLiteral("Die Befehlszeile ist ungültig.");
    return zeilen.join(QLatin1Char('\n'));
}

Befehlszeile::Ergebnis fehler(const QString &text)
{
    return {true, Befehlszeile::kFehlerStatus, QString(),
            QStringLiteral("vestradienst: ") + text +
                QStringLiteral("\nEine Übersicht der Optionen zeigt \u201Evestradienst --help\u201C.\n")};
}

}  // namespace

Befehlszeile::Ergebnis Befehlszeile::auswerten(const QStringList &argumente)
{
    QCommandLineParser parser;
    // In the parser's default mode "-style" would be read as the bundled short options s, t, y, l
    // and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Option &option : optionen()) {
        QCommandLineOption eintrag(option.namen);
        // The value name is what makes the parser take a value; without it "-style fusion" would
        // leave "fusion" behind as a stray word and be refused.
        if (option.mitWert)
            eintrag.setValueName(QStringLiteral("wert"));
        parser.addOption(eintrag);
    }
    // parse() only returns false on a mistake, whereas process() would print its own text and
    // exit, and needs an application object.
    if (!parser.parse(argumente))
        return fehler(fehlerText(parser, argumente));
    // The program opens no files: a word without a dash is a mistake too.
    if (!parser.positionalArguments().isEmpty())
        return fehler(
            QStringLiteral("Unerwartetes Argument %1.").arg(inAnfuehrung(parser.positionalArguments().first())));
    // Reached only by a valid command line: "--help --foo" is an error, and "--help --version"
    // shows the help.
    if (parser.isSet(kHilfe))
        return {true, 0, hilfe(), QString()};
    if (parser.isSet(kVersion))
        return {true, 0, VarsUndConsts::programmUndVersion() + QLatin1Char('\n'), QString()};
    return {};
}

QString Befehlszeile::hilfe()
{
    QString text = QStringLiteral(
        "Aufruf: vestradienst [Optionen]\n"
        "Vestra-Dienst \u2013 Dienste in der Kirchenmusik erfassen und abrechnen.\n\n"
        "Optionen:\n");
    for (const Option &option : optionen()) {
        if (!option.beschreibung)
            continue;
        QStringList namen;
        for (const QString &name : option.namen)
            namen << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        // Pads the names to 15 characters so the descriptions line up: "-v, --version" has 13 and
        // gets two spaces. A longer list is not cut and would shift its description.
        text += QStringLiteral("  ") + namen.join(QStringLiteral(", ")).leftJustified(15) +
                QString::fromUtf8(option.beschreibung) + QLatin1Char('\n');
    }
    text += QStringLiteral(
        "\nAußerdem versteht das Programm die Startoptionen von Qt, zum Beispiel -platform, "
        "-style und -session.\n");
    return text;
}
