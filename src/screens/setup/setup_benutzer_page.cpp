/*
 * Builds the wizard's form for one musician, checks the input and turns it into a Benutzer. The
 * constructor creates the fields through the base class, which remembers the long-form ones and
 * hides them when finish() switches to the short form. validate() puts a message under each field
 * it checks and records the first failing one; benutzer() reads the fields without checking them,
 * so a caller that needs complete data runs validate() first. Both ask isLangform(), so text left
 * in a field that was hidden later neither blocks the page nor reaches the record.
 */
#include "screens/setup/setup_benutzer_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "models/date_number.h"
#include "services/master_data/master_data_input.h"
#include "vars_und_consts.h"
#include "widgets/form_field.h"
#include "widgets/setup_choice_field.h"
#include "widgets/setup_input_filters.h"
#include "widgets/setup_text_area.h"

SetupBenutzerPage::SetupBenutzerPage(QWidget *parent) : SetupFormPage(QStringLiteral("Benutzer einrichten"), parent)
{
    // Created in the order in which they are shown, which is also the order of Tab.
    m_name = addField(QStringLiteral("Vollständiger Name *"), false);
    m_vorname = addField(QStringLiteral("Vorname *"), false);
    m_nachname = addField(QStringLiteral("Nachname *"), false);
    m_strasse = addField(QStringLiteral("Straße Hausnummer"), true);
    m_ort = addField(QStringLiteral("PLZ Ort"), true);

    // The two roles share one row widget that goes straight into the column. It is not registered
    // as long-form only, so it stays visible in both forms.
    auto *roles = new QWidget(this);
    auto *rolesRow = new QHBoxLayout(roles);
    rolesRow->setContentsMargins(0, 4, 0, 4);
    rolesRow->setSpacing(24);
    m_organist = new QCheckBox(QStringLiteral("Organist"), roles);
    m_organist->setChecked(true);
    m_chorleiter = new QCheckBox(QStringLiteral("Chorleiter"), roles);
    rolesRow->addWidget(m_organist);
    rolesRow->addWidget(m_chorleiter);
    rolesRow->addStretch(1);
    column()->addWidget(roles);

    // Also added to the column directly, because the exam is required in the short form too.
    m_pruefung = new SetupChoiceField(QStringLiteral("Kirchenmusikalische Prüfung *"), QStringLiteral("Bitte wählen …"),
                                      abcdItems(), this);
    column()->addWidget(m_pruefung);

    m_stundenSatz = addField(QStringLiteral("Stundensatz (€)"), true);
    SetupInputFilters::decimal(m_stundenSatz->lineEdit());
    m_geburtsdatum = addField(QStringLiteral("Geburtsdatum (TT.MM.JJJJ)"), true);
    SetupInputFilters::datumMaske(m_geburtsdatum->lineEdit());
    m_geburtsdatum->lineEdit()->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    // The exam date is kept as a full date like every other date of the musician; a bare year means
    // 1 January of that year.
    m_pruefungsjahr = addField(QStringLiteral("Prüfungsjahr (JJJJ oder TT.MM.JJJJ)"), true);
    SetupInputFilters::date(m_pruefungsjahr->lineEdit());
    m_stufe = addField(QStringLiteral("Stufe"), true);
    SetupInputFilters::wholeNumber(m_stufe->lineEdit());
    m_berufstart = addField(QStringLiteral("Berufsstart (TT.MM.JJJJ)"), true);
    SetupInputFilters::datumMaske(m_berufstart->lineEdit());
    m_berufstart->lineEdit()->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    m_wochenarbeitszeit = addField(QStringLiteral("Wochenarbeitszeit (h)"), true);
    SetupInputFilters::decimal(m_wochenarbeitszeit->lineEdit());
    m_sonstiges = new SetupTextArea(QStringLiteral("Sonstiges"), this);
    addLangOnly(m_sonstiges);
    m_telefon = addField(QStringLiteral("Telefon"), true);
    m_telefon->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = addField(QStringLiteral("E-Mail"), true);
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_bemerkung = new SetupTextArea(QStringLiteral("Bemerkung"), this);
    addLangOnly(m_bemerkung);

    // Must stay last: it puts the buttons below everything added so far and hides the long-form
    // fields. It also runs langformChanged(false) at once, which uses m_pruefungsjahr, so that
    // field has to exist by now.
    finish();
}

// The exam date is the one long-form field that validate() gives a message, so it is the one to
// clear here. The typed texts stay in their fields and count again when the long form returns.
void SetupBenutzerPage::langformChanged(bool lang)
{
    if (!lang) {
        // A message under a field that is no longer shown would only confuse.
        m_pruefungsjahr->setError(QString());
    }
}

bool SetupBenutzerPage::validate()
{
    // An empty result means the field passes; text made of spaces alone counts as missing.
    auto required = [](const QString &text, const QString &message) {
        return text.trimmed().isEmpty() ? message : QString();
    };
    const QString name = required(m_name->text(), QStringLiteral("Name erforderlich"));
    const QString vorname = required(m_vorname->text(), QStringLiteral("Vorname erforderlich"));
    const QString nachname = required(m_nachname->text(), QStringLiteral("Nachname erforderlich"));
    const QString pruefung = m_pruefung->chosen().isEmpty() ? QStringLiteral("Prüfung erforderlich") : QString();
    const QString jahrText = m_pruefungsjahr->text();
    // The exam date is optional: an empty field passes, and only text that cannot be parsed fails.
    // In the short form it is not checked, since the user could not see or correct it.
    const QString jahr = isLangform() && !jahrText.isEmpty() && !DateNumber::parsePruefungsjahr(jahrText)
                             ? QStringLiteral("Jahr (JJJJ) oder Datum (TT.MM.JJJJ) eingeben")
                             : QString();
    // Set for valid fields as well, with an empty text, so that messages of an earlier attempt
    // disappear.
    m_name->setError(name);
    m_vorname->setError(vorname);
    m_nachname->setError(nachname);
    m_pruefung->setError(pruefung);
    m_pruefungsjahr->setError(jahr);

    QWidget *firstInvalid = nullptr;
    // Same order as on the screen. With first name and exam both missing, the loop stops at
    // m_vorname, so the topmost problem is the one recorded.
    const QList<QPair<QWidget *, QString>> inOrder{
        {m_name, name}, {m_vorname, vorname}, {m_nachname, nachname}, {m_pruefung, pruefung}, {m_pruefungsjahr, jahr}};
    for (const auto &[widget, message] : inOrder) {
        if (!message.isEmpty()) {
            firstInvalid = widget;
            break;
        }
    }
    // Null when everything passes, which also forgets the field of an earlier attempt.
    setFirstInvalid(firstInvalid);
    return !firstInvalid;
}

QWidget *SetupBenutzerPage::firstField() const
{
    return m_name;
}

Benutzer SetupBenutzerPage::benutzer() const
{
    const bool lang = isLangform();
    // Hidden long-form texts become empty strings here; hidden dates and numbers below become
    // nullopt, so "not entered" stays distinct from zero.
    auto langText = [lang](const QString &text) { return lang ? text : QString(); };

    Benutzer b;
    b.benutzerDefault = 1;
    b.name = m_name->text();
    b.vorname = m_vorname->text();
    b.nachname = m_nachname->text();
    b.strasse = langText(m_strasse->text());
    b.ort = langText(m_ort->text());
    b.geburtsdatum = lang ? DateNumber::parseDate(m_geburtsdatum->text()) : std::nullopt;
    const QString pruefung = m_pruefung->chosen();
    // validate() refuses an empty choice, so this fallback matters only when the page is read
    // without having passed it.
    b.pruefung = pruefung.isEmpty() ? QStringLiteral("ohne Prüfung") : pruefung;
    b.pruefungsjahr = lang ? DateNumber::parsePruefungsjahr(m_pruefungsjahr->text()) : std::nullopt;
    b.stufe = lang ? MasterDataInput::readWholeNumber(m_stufe->text()) : std::nullopt;
    b.berufstart = lang ? DateNumber::parseDate(m_berufstart->text()) : std::nullopt;
    b.organist = m_organist->isChecked() ? 1 : 0;
    b.chorleiter = m_chorleiter->isChecked() ? 1 : 0;
    b.telefon = langText(m_telefon->text());
    b.email = langText(m_email->text());
    b.stundenSatz = lang ? MasterDataInput::readNumber(m_stundenSatz->text()) : std::nullopt;
    b.wochenarbeitszeit = lang ? MasterDataInput::readNumber(m_wochenarbeitszeit->text()) : std::nullopt;
    b.bemerkung = langText(m_bemerkung->text());
    b.sonstiges = langText(m_sonstiges->text());
    return b;
}
