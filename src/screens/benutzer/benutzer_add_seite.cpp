/*
 * Edits one Benutzer record in a form, either a new one or an existing one. The constructor builds
 * the fields; load() fetches the record into m_loaded and showLoaded() copies it into them. On the
 * way back validate() marks wrong input, benutzer() turns the fields into a record laid over
 * m_loaded, and store() inserts or updates it. m_loaded is the shared state: it stays empty for a
 * new record, and it supplies the values that the form has no field for.
 */
#include "screens/benutzer/benutzer_add_seite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "models/date_number.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "services/master_data/master_data_input.h"
#include "services/master_data/master_data_texts.h"
#include "vars_und_consts.h"
#include "widgets/form_field.h"
#include "widgets/info_button.h"
#include "widgets/screen_scaffold.h"
#include "widgets/setup_choice_field.h"
#include "widgets/setup_input_filters.h"
#include "widgets/setup_text_area.h"

namespace {

QString optionalText(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// A missing number gives an empty field, so it can't be mistaken for a stored 0.
QString numberText(const std::optional<double> &value)
{
    return value ? MasterDataInput::shortestDecimalComma(*value) : QString();
}

// Like dateMessage() below, returns an empty text when the field is in order, which is the value
// setError() needs to clear an old message.
QString required(const FormField *field, const QString &message)
{
    return MasterDataInput::isBlank(field->text()) ? message : QString();
}

QString dateMessage(const FormField *field, const QString &message)
{
    return DateNumber::isValidDate(field->text()) ? QString() : message;
}

}  // namespace

QString BenutzerAddSeite::pruefungInfoText()
{
    // The address is passed on its own, separate from the text that ends in "unter: ". A click on
    // it comes back through linkActivated to openLink().
    const QString url = verguetungsBeschluesseUrl();
    return InfoButton::richText(
        QStringLiteral("Für die Einordnung nach TV-L (Entgeltgruppe/Entwicklungsstufe) ist entscheidend ob ein "
                       "kirchenmusikalischer Abschluss anerkannt ist.\nTV-L 4: Ohne kirchenmusikalisch "
                       "anerkannter Prüfung\nTV-L 5: Mit D-Prüfung\nTV-L 8: Mit C-Prüfung\nTV-L 9: Mit A oder "
                       "B-Prüfung\nWeitere Infos unter: "),
        url);
}

QString BenutzerAddSeite::stufeInfoText()
{
    return InfoButton::richText(QStringLiteral(
        "Die aktuelle Stufe findet man in der Gehaltsmitteilung in der Spalte |Stf|\n\nIn der Regel ist es ein Wert "
        "von\n1 bis 6"));
}

// The value of editBenutzerItemProvider is read once, here, and handed to the base class; a later
// change of the provider doesn't reach this form.
BenutzerAddSeite::BenutzerAddSeite(ScreenContext ctx, const QString &title, QWidget *parent)
    : MasterDataFormSeite(ctx, title, ctx.registry.editBenutzerItemProvider().value(), parent)
{
    QWidget *content = scaffold()->contentWidget();
    m_name = addField(QStringLiteral("Benutzername"), 100);
    m_vorname = addField(QStringLiteral("Vorname"), 100);
    m_nachname = addField(QStringLiteral("Nachname"), 100);
    m_strasse = addField(QStringLiteral("Straße Hausnummer"), 70);
    m_ort = addField(QStringLiteral("PLZ Ort"), 70);
    m_geburtsdatum = addField(QStringLiteral("Geburtsdatum"));
    SetupInputFilters::datumMaske(m_geburtsdatum->lineEdit());
    m_geburtsdatum->lineEdit()->setPlaceholderText(QStringLiteral("tt.mm.jjjj"));

    auto *roles = new QWidget(content);
    auto *rolesRow = new QHBoxLayout(roles);
    rolesRow->setContentsMargins(0, 4, 0, 4);
    rolesRow->setSpacing(24);
    m_organist = new QCheckBox(QStringLiteral("Organist"), roles);
    m_chorleiter = new QCheckBox(QStringLiteral("Chorleiter"), roles);
    rolesRow->addWidget(m_organist);
    rolesRow->addWidget(m_chorleiter);
    rolesRow->addStretch(1);
    column()->addWidget(roles);

    // This is the one checked input that isn't a FormField, so validate() and clearMessages() have
    // to treat it on its own.
    m_pruefung = new SetupChoiceField(QStringLiteral("Kirchenmusikalische Prüfung"),
                                      QStringLiteral("Prüfung: ohne, D, C, B oder A"), abcdItems(), content);
    m_pruefungInfo = new InfoButton(QStringLiteral("Information zur kirchenmusikalischen Prüfung"), pruefungInfoText(),
                                    InfoButton::Placement::Left);
    m_pruefung->addTrailingWidget(m_pruefungInfo);
    connect(m_pruefungInfo, &InfoButton::linkActivated, this, &BenutzerAddSeite::openLink);
    column()->addWidget(m_pruefung);

    m_pruefungsdatum = addField(QStringLiteral("Prüfungsdatum"));
    SetupInputFilters::datumMaske(m_pruefungsdatum->lineEdit());
    m_pruefungsdatum->lineEdit()->setPlaceholderText(QStringLiteral("tt.mm.jjjj"));
    m_berufsbeginn = addField(QStringLiteral("Berufsbeginn"));
    SetupInputFilters::datumMaske(m_berufsbeginn->lineEdit());
    m_berufsbeginn->lineEdit()->setPlaceholderText(QStringLiteral("tt.mm.jjjj"));
    m_telefon = addField(QStringLiteral("Telefon"), 50);
    m_telefon->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = addField(QStringLiteral("E-Mail"), 254);
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_stundenSatz = addField(QStringLiteral("Stundensatz"));
    m_stundenSatz->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_wochenarbeitszeit = addField(QStringLiteral("Wochenarbeitszeit (Std.)"));
    m_wochenarbeitszeit->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_stufe = addField(QStringLiteral("Entwicklungsstufe"));
    SetupInputFilters::wholeNumber(m_stufe->lineEdit());
    m_stufeInfo = new InfoButton(QStringLiteral("Information zur Entwicklungsstufe"), stufeInfoText(),
                                 InfoButton::Placement::Left);
    m_stufe->addTrailingWidget(m_stufeInfo);
    m_bemerkung = addTextArea(QStringLiteral("Bemerkungen"), 3, 2000);

    finish(m_name);
}

// Searches all FormField descendants for an exact label, so the label texts in the constructor
// also serve as keys: "Telefon" finds m_telefon, while "telefon" gives nullptr. Renaming a label
// breaks callers that look it up by the old text.
FormField *BenutzerAddSeite::field(const QString &label) const
{
    for (FormField *f : findChildren<FormField *>()) {
        if (f->label() == label)
            return f;
    }
    return nullptr;
}

void BenutzerAddSeite::openLink(const QString &link)
{
    // A platform without a link launcher has a null pointer here, and the click then does nothing.
    if (ILinkLauncher *launcher = m_ctx.registry.platform().linkLauncher)
        launcher->open(QUrl(link));
}

bool BenutzerAddSeite::load(qint64 id)
{
    // An id that isn't found leaves m_loaded empty and returns false; store() later refuses to
    // update in that state.
    m_loaded = m_ctx.registry.benutzerRepositoryProvider().getById(id);
    return m_loaded.has_value();
}

void BenutzerAddSeite::showLoaded()
{
    // Without a loaded record a default Benutzer takes its place, so the same lines also fill, and
    // thereby reset, the form for a new one.
    const Benutzer b = m_loaded.value_or(Benutzer{});
    const bool loaded = m_loaded.has_value();
    m_name->setText(b.name);
    m_vorname->setText(b.vorname);
    m_nachname->setText(b.nachname);
    m_strasse->setText(optionalText(b.strasse));
    m_ort->setText(optionalText(b.ort));
    m_geburtsdatum->setText(convertRawDateZumDatumMitPunkt(b.geburtsdatum));
    // A new musician starts with both boxes clear and no exam chosen.
    m_organist->setChecked(loaded && b.organist == 1);
    m_chorleiter->setChecked(loaded && b.chorleiter == 1);
    m_pruefung->setChosen(loaded ? b.pruefung : QString());
    m_pruefungsdatum->setText(convertRawDateZumDatumMitPunkt(b.pruefungsjahr));
    m_berufsbeginn->setText(convertRawDateZumDatumMitPunkt(b.berufstart));
    m_telefon->setText(b.telefon);
    m_email->setText(optionalText(b.email));
    m_stundenSatz->setText(numberText(b.stundenSatz));
    m_wochenarbeitszeit->setText(numberText(b.wochenarbeitszeit));
    // The step is optional, so its absence shows as an empty field and not as 0.
    m_stufe->setText(b.stufe ? QString::number(*b.stufe) : QString());
    m_bemerkung->setText(optionalText(b.bemerkung));
}

// Checks every rule before it reports, so the user sees all mistakes at once. Returns the first
// widget with a mistake, or nullptr if the input can be stored. Street, town, telephone and
// remarks have no rule here.
QWidget *BenutzerAddSeite::validate()
{
    const QString name = required(m_name, QStringLiteral("Bitte einen Benutzernamen eingeben"));
    const QString vorname = required(m_vorname, QStringLiteral("Bitte einen Vornamen eingeben"));
    const QString nachname = required(m_nachname, QStringLiteral("Bitte einen Nachnamen eingeben"));
    const QString geburtsdatum = dateMessage(m_geburtsdatum, QStringLiteral("Das Geburtsdatum ist ungültig!"));
    const QString pruefung = m_pruefung->chosen().isEmpty() ? QStringLiteral("Art der Prüfung") : QString();
    const QString pruefungsdatum = dateMessage(m_pruefungsdatum, QStringLiteral("Das Prüfungsdatum ist ungültig!"));
    const QString berufsbeginn =
        dateMessage(m_berufsbeginn, QStringLiteral("Das Datum des Berufbeginns ist ungültig!"));
    const QString email =
        MasterDataInput::isValidEmail(m_email->text()) ? QString() : QStringLiteral("Ungültige E-Mailadresse");
    // Checking the rate also rewrites the field: a valid "19,20" turns into "19.20", and
    // benutzer() later reads that form. The weekly hours below are only checked, so "19,5" stays
    // as typed.
    QString satz;
    if (!MasterDataInput::isValidAmount(m_stundenSatz->text())) {
        satz = QStringLiteral("Numerische Eingabe, z.B.: `19,20` bzw. `19.20`");
    } else if (!m_stundenSatz->text().isEmpty()) {
        // The rate is shown as it is stored, with a decimal point.
        m_stundenSatz->setText(QString(m_stundenSatz->text()).replace(QLatin1Char(','), QLatin1Char('.')));
    }
    const QString stunden = MasterDataInput::isValidAmount(m_wochenarbeitszeit->text())
                                ? QString()
                                : QStringLiteral("Numerische Eingabe, z.B.: `19,5` bzw. `19.5`");
    // An empty step is allowed; only text that can't be read as a whole number gets the message.
    const QString stufe = m_stufe->text().isEmpty() || MasterDataInput::readWholeNumber(m_stufe->text())
                              ? QString()
                              : QStringLiteral("Stufe muss numerisch sein, z.B.: 4");

    // The order follows the fields on the screen from top to bottom, which makes the first invalid
    // widget the topmost one. A new checked field belongs at its place in this list.
    const QList<std::pair<QWidget *, QString>> inOrder{
        {m_name, name},
        {m_vorname, vorname},
        {m_nachname, nachname},
        {m_geburtsdatum, geburtsdatum},
        {m_pruefung, pruefung},
        {m_pruefungsdatum, pruefungsdatum},
        {m_berufsbeginn, berufsbeginn},
        {m_email, email},
        {m_stundenSatz, satz},
        {m_wochenarbeitszeit, stunden},
        {m_stufe, stufe},
    };
    QWidget *firstInvalid = nullptr;
    for (const auto &[widget, message] : inOrder) {
        // An empty message is set as well, since that removes the mark from a field corrected
        // since the last check.
        if (auto *f = qobject_cast<FormField *>(widget))
            f->setError(message);
        else
            m_pruefung->setError(message);
        // With an empty first name and a wrong e-mail address, both get a message but m_vorname is
        // returned, as it comes first.
        if (!firstInvalid && !message.isEmpty())
            firstInvalid = widget;
    }
    return firstInvalid;
}

void BenutzerAddSeite::clearMessages()
{
    // Covers the same eleven inputs as the list in validate(), counting m_pruefung below. A field
    // added there must be added here too, or its message would stay after clearing.
    for (FormField *f : {m_name, m_vorname, m_nachname, m_geburtsdatum, m_pruefungsdatum, m_berufsbeginn, m_email,
                         m_stundenSatz, m_wochenarbeitszeit, m_stufe})
        f->setError(QString());
    m_pruefung->setError(QString());
}

// Reads the fields without checking them, so it expects input that validate() has accepted.
Benutzer BenutzerAddSeite::benutzer() const
{
    // Over the loaded record, so that the default mark and "sonstiges" stay as they were.
    Benutzer b = m_loaded.value_or(Benutzer{});
    // These two have no field in the form, so a new record needs its starting values set here.
    if (!m_loaded) {
        b.benutzerDefault = 0;
        b.sonstiges = QString();
    }
    // In edit mode the id comes from the form and not from the loaded record; a new record carries
    // none.
    b.benutzerId = isEditMode() ? std::optional<qint64>(editId()) : std::nullopt;
    b.name = m_name->text();
    b.vorname = m_vorname->text();
    b.nachname = m_nachname->text();
    b.strasse = m_strasse->text();
    b.ort = m_ort->text();
    b.geburtsdatum = DateNumber::fromDisplay(m_geburtsdatum->text());
    // Stored as 1 or 0, matching showLoaded(), which ticks the box only for exactly 1.
    b.organist = m_organist->isChecked() ? 1 : 0;
    b.chorleiter = m_chorleiter->isChecked() ? 1 : 0;
    b.pruefung = m_pruefung->chosen();
    b.pruefungsjahr = DateNumber::fromDisplay(m_pruefungsdatum->text());
    b.berufstart = DateNumber::fromDisplay(m_berufsbeginn->text());
    b.telefon = m_telefon->text();
    b.email = m_email->text();
    b.stundenSatz = MasterDataInput::readNumber(m_stundenSatz->text());
    b.wochenarbeitszeit = MasterDataInput::readNumber(m_wochenarbeitszeit->text());
    b.stufe = MasterDataInput::readWholeNumber(m_stufe->text());
    b.bemerkung = m_bemerkung->text();
    return b;
}

// Returns true only if the repository confirms the write: exactly 1 from an update, or a value
// above 0 from an insert.
bool BenutzerAddSeite::store()
{
    IBenutzerRepository &repository = m_ctx.registry.benutzerRepositoryProvider();
    if (isEditMode())
        return m_loaded && repository.update(benutzer()) == 1;
    return repository.insert(benutzer()) > 0;
}

QString BenutzerAddSeite::updatedMessage() const
{
    // Named as it was loaded, before the edit.
    return MasterDataTexts::updated(m_loaded ? m_loaded->name : QString());
}
