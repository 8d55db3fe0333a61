/*
 * Builds the wizard's form for the employer, checks it and turns it into a Gemeinde. Fields are
 * created through the base class, which hides the long-form ones in finish(); gemeinde() leaves
 * those out again when it reads the page in the short form.
 */
#include "screens/setup/setup_gemeinde_page.h"

#include <QLabel>
#include <QLineEdit>

#include "widgets/form_field.h"
#include "widgets/setup_input_filters.h"

SetupGemeindePage::SetupGemeindePage(QWidget *parent)
    : SetupFormPage(QStringLiteral("Gemeinde / Dienstgeber einrichten"), parent)
{
    // Without wrapping, the whole heading on one line would set the minimum width of the label.
    headingLabel()->setWordWrap(true);

    m_name = addField(QStringLiteral("Name der Gemeinde *"), false);
    m_ort = addField(QStringLiteral("Ort"), false);
    m_strasse = addField(QStringLiteral("Straße"), false);
    m_arbeitgebernummer = addField(QStringLiteral("Arbeitgebernummer"), true);
    m_personalnummer = addField(QStringLiteral("Personalnummer"), true);
    // Kilometres are text kept exactly as typed ("7,5", "ca. 12"): a number keyboard, but no filter.
    m_km = addField(QStringLiteral("Entfernungskilometer"), true);
    m_km->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_telefon = addField(QStringLiteral("Telefon"), true);
    m_telefon->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = addField(QStringLiteral("E-Mail"), true);
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    finish();
}

// The name is the only required field, so it is also the only candidate for the first invalid one;
// null clears an earlier result.
bool SetupGemeindePage::validate()
{
    const QString name = m_name->text().isEmpty() ? QStringLiteral("Gemeindename erforderlich") : QString();
    m_name->setError(name);
    setFirstInvalid(name.isEmpty() ? nullptr : m_name);
    return name.isEmpty();
}

QWidget *SetupGemeindePage::firstField() const
{
    return m_name;
}

Gemeinde SetupGemeindePage::gemeinde() const
{
    const bool lang = isLangform();
    // Empties texts typed in the long form before the user went back to the short one.
    auto langText = [lang](const QString &text) { return lang ? text : QString(); };
    Gemeinde g;
    g.gemeindedefault = 1;
    g.name = m_name->text();
    g.ort = m_ort->text();
    g.strasse = m_strasse->text();
    g.arbeitgebernummer = langText(m_arbeitgebernummer->text());
    g.personalnummer = langText(m_personalnummer->text());
    g.km = langText(m_km->text());
    g.telefon = langText(m_telefon->text());
    g.email = langText(m_email->text());
    return g;
}
