/*
 * Edits or adds one employer record through a form of text fields. load puts the stored record
 * into m_loaded, showLoaded copies it into the fields, validate checks three of them, and store
 * writes what gemeinde builds. m_loaded stays empty when adding; when editing it is the base that
 * the field texts are laid over. Whether store inserts or updates depends on isEditMode of the
 * base class, not on m_loaded.
 */
#include "screens/dienstgeber/dienstgeber_add_seite.h"

#include <QLineEdit>

#include "models/date_number.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "services/master_data/master_data_input.h"
#include "services/master_data/master_data_texts.h"
#include "widgets/form_field.h"
#include "widgets/setup_input_filters.h"
#include "widgets/setup_text_area.h"

// The id comes from the registry and is read once, here, so it must be set before the page is
// created. DienstgeberSeite puts -1 there for a new employer and the id of the record for an
// existing one.
DienstgeberAddSeite::DienstgeberAddSeite(ScreenContext ctx, const QString &title, QWidget *parent)
    : MasterDataFormSeite(ctx, title, ctx.registry.editGemeindeItemProvider().value(), parent)
{
    m_name = addField(QStringLiteral("Name des Dienstgebers"), 128);
    m_strasse = addField(QStringLiteral("Straße Hausnummer"), 128);
    m_ort = addField(QStringLiteral("PLZ Ort"), 128);
    m_arbeitgebernummer = addField(QStringLiteral("Arbeitgebernummer"), 128);
    m_personalnummer = addField(QStringLiteral("Personalnummer"), 128);
    // Kilometres stay text as typed ("12,5"); the hint only offers a number keyboard.
    m_km = addField(QStringLiteral("Entfernungskilometer"), 64);
    m_km->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_telefon = addField(QStringLiteral("Festnetznummer"), 128);
    m_telefon->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_mobilfunk = addField(QStringLiteral("Mobilfunknummer"), 128);
    m_mobilfunk->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = addField(QStringLiteral("E-Mail"), 128);
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_taetigseit = addField(QStringLiteral("Tätig seit"));
    SetupInputFilters::datumMaske(m_taetigseit->lineEdit());
    m_taetigseit->lineEdit()->setPlaceholderText(QStringLiteral("tt.mm.jjjj"));
    m_taetigals = addField(QStringLiteral("Tätig als"), 128);
    m_vereinbarung = addTextArea(QStringLiteral("Besondere Vereinbarungen"), 3, 2000);
    m_bemerkung = addTextArea(QStringLiteral("Bemerkungen"), 3, 2000);
    m_sonstiges = addTextArea(QStringLiteral("Sonstiges"), 3, 2000);

    // The field pointers have no initial value in the class, so finish comes last, when each of
    // them is set.
    finish(m_name);
}

// Finds a field by its exact label and gives nullptr if there is none. The first match wins, so
// two fields with the same label could not be told apart.
FormField *DienstgeberAddSeite::field(const QString &label) const
{
    for (FormField *f : findChildren<FormField *>()) {
        if (f->label() == label)
            return f;
    }
    return nullptr;
}

// The multi-line inputs are a type of their own, so field does not find them.
SetupTextArea *DienstgeberAddSeite::textArea(const QString &label) const
{
    for (SetupTextArea *a : findChildren<SetupTextArea *>()) {
        if (a->label() == label)
            return a;
    }
    return nullptr;
}

bool DienstgeberAddSeite::load(qint64 id)
{
    // Replaces m_loaded in any case: an unknown id leaves it empty and load returns false.
    m_loaded = m_ctx.registry.gemeindeRepositoryProvider().getById(id);
    return m_loaded.has_value();
}

// Overwrites whatever the fields hold. Without a loaded record an empty one is shown, which clears
// the form; missing values appear as empty text.
void DienstgeberAddSeite::showLoaded()
{
    const Gemeinde g = m_loaded.value_or(Gemeinde{});
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    m_name->setText(g.name);
    m_strasse->setText(text(g.strasse));
    m_ort->setText(text(g.ort));
    m_arbeitgebernummer->setText(text(g.arbeitgebernummer));
    m_personalnummer->setText(text(g.personalnummer));
    m_km->setText(text(g.km));
    m_telefon->setText(text(g.telefon));
    m_mobilfunk->setText(text(g.mobilfunk));
    m_email->setText(text(g.email));
    // The date is stored in another form than it is shown in; gemeinde turns it back with
    // DateNumber::fromDisplay.
    m_taetigseit->setText(convertRawDateZumDatumMitPunkt(g.taetigseit));
    m_taetigals->setText(text(g.taetigals));
    m_vereinbarung->setText(text(g.vereinbarung));
    m_bemerkung->setText(text(g.bemerkung));
    m_sonstiges->setText(text(g.sonstiges));
}

// Returns the first field with an error, or nullptr if the input can be stored. With a blank name
// and a malformed e-mail address both fields show their message, but the name is returned.
QWidget *DienstgeberAddSeite::validate()
{
    const QString name =
        MasterDataInput::isBlank(m_name->text()) ? QStringLiteral("Gemeindename ist erforderlich") : QString();
    const QString email =
        MasterDataInput::isValidEmail(m_email->text()) ? QString() : QStringLiteral("Ungültige E-Mailadresse");
    const QString taetigseit = DateNumber::isValidDate(m_taetigseit->text())
                                   ? QString()
                                   : QStringLiteral("Das Datum des Tätigkeitbeginns ist ungültig!");
    // Set before the first return, so that all three messages match the current input; an empty
    // text removes an old message.
    m_name->setError(name);
    m_email->setError(email);
    m_taetigseit->setError(taetigseit);
    if (!name.isEmpty())
        return m_name;
    if (!email.isEmpty())
        return m_email;
    if (!taetigseit.isEmpty())
        return m_taetigseit;
    return nullptr;
}

void DienstgeberAddSeite::clearMessages()
{
    // These are the fields validate can mark; a new check there needs its field here too.
    for (FormField *f : {m_name, m_email, m_taetigseit})
        f->setError(QString());
}

Gemeinde DienstgeberAddSeite::gemeinde() const
{
    // Over the loaded record, so that the default mark and the link to a musician stay.
    Gemeinde g = m_loaded.value_or(Gemeinde{});
    if (!m_loaded) {
        g.gemeindedefault = 0;
        g.gemeindeBenutzer = std::nullopt;
    }
    g.gemeindeId = isEditMode() ? std::optional<qint64>(editId()) : std::nullopt;
    g.name = m_name->text();
    // A field left empty is handed on as empty text, not as a missing value. This holds for the
    // other plain text fields as well.
    g.strasse = m_strasse->text();
    g.ort = m_ort->text();
    g.arbeitgebernummer = m_arbeitgebernummer->text();
    g.personalnummer = m_personalnummer->text();
    g.km = m_km->text();
    g.telefon = m_telefon->text();
    g.mobilfunk = m_mobilfunk->text();
    g.email = m_email->text();
    g.taetigseit = DateNumber::fromDisplay(m_taetigseit->text());
    g.taetigals = m_taetigals->text();
    g.vereinbarung = m_vereinbarung->text();
    g.bemerkung = m_bemerkung->text();
    g.sonstiges = m_sonstiges->text();
    return g;
}

// An update counts as done if exactly one row changed. When editing without a loaded record
// nothing is written, since gemeinde would otherwise start from an empty record and lose the
// values the form does not show.
bool DienstgeberAddSeite::store()
{
    IGemeindeRepository &repository = m_ctx.registry.gemeindeRepositoryProvider();
    if (isEditMode())
        return m_loaded && repository.update(gemeinde()) == 1;
    return repository.insert(gemeinde()) > 0;
}

// Names the employer as it was loaded, so after a renaming the message still shows the former
// name.
QString DienstgeberAddSeite::updatedMessage() const
{
    return MasterDataTexts::updated(m_loaded ? m_loaded->name : QString());
}
