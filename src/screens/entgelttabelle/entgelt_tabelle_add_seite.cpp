/*
 * Edits or adds one entry of the pay table: group, kind of service, hour factor and two colours.
 * The chosen colours live in m_background and m_text, and the picker rows just display them, so
 * changes go through chooseBackground and chooseText. The factor has two companions:
 * m_faktorShown, the text last shown, and m_faktorEdited, which tells whether it was changed by
 * input. beforeValidation completes the factor, validate checks the two other fields, and entgelt
 * builds the record that store writes.
 */
#include "screens/entgelttabelle/entgelt_tabelle_add_seite.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "providers/registry.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "services/master_data/master_data_input.h"
#include "services/master_data/master_data_texts.h"
#include "widgets/color_picker_row.h"
#include "widgets/form_field.h"
#include "widgets/icons.h"
#include "widgets/screen_scaffold.h"
#include "widgets/setup_input_filters.h"
#include "widgets/theme_colors.h"

namespace {

// A missing value and 0 both mean no colour of its own. Opaque black is 4278190080 and therefore
// not mistaken for none. The cast keeps the low 32 bits, so a value stored as signed, such as -1
// for white, gives the same colour as 4294967295.
std::optional<QColor> ownColor(const std::optional<qint64> &argb)
{
    if (!argb || *argb == 0)
        return std::nullopt;
    return QColor::fromRgba(static_cast<QRgb>(static_cast<quint32>(*argb)));
}

// Colours are stored as the unsigned 32-bit ARGB value (white is 4294967295).
std::optional<qint64> storedColor(const std::optional<QColor> &color)
{
    // No colour is stored as a missing value, not as 0; ownColor reads both alike.
    if (!color)
        return std::nullopt;
    // Opaque red, 0xFFFF0000, becomes 4294901760, and ownColor turns that back into the same red.
    return static_cast<qint64>(static_cast<quint32>(color->rgba()));
}

}  // namespace

EntgeltTabelleAddSeite::EntgeltTabelleAddSeite(ScreenContext ctx, const QString &title, QWidget *parent)
    : MasterDataFormSeite(ctx, title, ctx.registry.editEntgelttabelleItemProvider().value(), parent)
{
    m_gruppe = addField(QStringLiteral("Gruppe"), 1);
    SetupInputFilters::gruppe(m_gruppe->lineEdit());
    m_art = addField(QStringLiteral("Organistendienst/Chorproben"), 128);
    m_faktor = addField(QStringLiteral("Stundenfaktor"));
    QLineEdit *faktor = m_faktor->lineEdit();
    faktor->setPlaceholderText(QStringLiteral("#,## Std."));
    faktor->setInputMethodHints(Qt::ImhDigitsOnly);
    // Every change of the text counts, also one set from outside (a screen reader, an input method):
    // it takes the "#,##" pattern and marks the factor as edited. The form's own texts are the ones
    // last shown, and pass unchanged.
    connect(faktor, &QLineEdit::textChanged, this, [this, faktor](const QString &text) {
        // Ends the call for texts the form sets itself, provided m_faktorShown was assigned before
        // setText.
        if (text == m_faktorShown)
            return;
        m_faktorEdited = true;
        // The text before this edit is the one last shown.
        const QString shown = MasterDataInput::faktorEdit(m_faktorShown, text);
        // Assigned before setText, which emits textChanged again at once. The nested call then
        // finds its own text and returns; otherwise the finished text would go through the pattern
        // a second time.
        m_faktorShown = shown;
        if (shown != text)
            faktor->setText(shown);
        // The cursor goes to the end after every edit, also after one in the middle of the text.
        faktor->setCursorPosition(int(shown.size()));
    });

    m_keineBackground = addHeading(QStringLiteral("Hintergrundfarbe"), QStringLiteral("Keine Hintergrundfarbe"));
    m_backgroundRow = new ColorPickerRow(
        ColorPickerRow::backgroundPalette(), std::nullopt, [this](const QColor &c) { chooseBackground(c); },
        scaffold()->contentWidget());
    m_backgroundRow->setAccessibleName(QStringLiteral("Hintergrundfarbe"));
    column()->addWidget(m_backgroundRow);
    m_keineText = addHeading(QStringLiteral("Schriftfarbe"), QStringLiteral("Keine Schriftfarbe"));
    m_textRow = new ColorPickerRow(
        ColorPickerRow::textPalette(), std::nullopt, [this](const QColor &c) { chooseText(c); },
        scaffold()->contentWidget());
    m_textRow->setAccessibleName(QStringLiteral("Schriftfarbe"));
    column()->addWidget(m_textRow);
    connect(m_keineBackground, &QPushButton::clicked, this, [this] { chooseBackground(std::nullopt); });
    connect(m_keineText, &QPushButton::clicked, this, [this] { chooseText(std::nullopt); });

    finish(m_gruppe);
}

// Adds a row with a heading and a button that clears the colour, and returns the button so that
// the caller can connect it. Both buttons read "Keine", so keineName tells them apart for screen
// readers and in the tooltip.
QPushButton *EntgeltTabelleAddSeite::addHeading(const QString &text, const QString &keineName)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    auto *heading = new QLabel(text, scaffold()->contentWidget());
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto *keine = new QPushButton(QStringLiteral("Keine"), scaffold()->contentWidget());
    keine->setProperty("role", QStringLiteral("text"));
    keine->setAccessibleName(keineName);
    keine->setToolTip(keineName);
    // In a dialog an auto-default button could be pressed by Enter in a text field, which would
    // clear the colour.
    keine->setAutoDefault(false);
    const QColor grey = ThemeColors::current().secondaryText;
    keine->setIcon(Icons::icon(QStringLiteral("close"), grey, 18));
    keine->setStyleSheet(QStringLiteral("color: %1;").arg(grey.name()));
    row->addWidget(heading, 1);
    row->addWidget(keine);
    column()->addLayout(row);
    return keine;
}

// Keeps the stored choice and the mark in the row together; without a colour both are cleared.
void EntgeltTabelleAddSeite::chooseBackground(std::optional<QColor> color)
{
    m_background = color;
    m_backgroundRow->setSelected(color);
}

void EntgeltTabelleAddSeite::chooseText(std::optional<QColor> color)
{
    m_text = color;
    m_textRow->setSelected(color);
}

bool EntgeltTabelleAddSeite::load(qint64 id)
{
    m_loaded = m_ctx.registry.entgeltRepositoryProvider().getById(id);
    if (!m_loaded)
        return false;
    // The colours are set here and not in showLoaded, which leaves them alone. If the record is
    // not found, the colours chosen so far stay.
    chooseBackground(ownColor(m_loaded->backgroundcolor));
    chooseText(ownColor(m_loaded->textcolor));
    return true;
}

void EntgeltTabelleAddSeite::showLoaded()
{
    // The chosen colours stay as they are: only the three text fields go back.
    const Entgelt e = m_loaded.value_or(Entgelt{});
    m_gruppe->setText(e.gruppe);
    m_art->setText(e.artDesDienstes.value_or(QString()));
    // Assigned before setText, so that the textChanged handler does not take the loaded factor for
    // an edit or press it into the pattern. An entry without a factor shows an empty field.
    m_faktorShown = e.stundenFaktor ? MasterDataInput::shortestDecimalComma(*e.stundenFaktor) : QString();
    m_faktor->setText(m_faktorShown);
    m_faktorEdited = false;
}

void EntgeltTabelleAddSeite::beforeValidation()
{
    // An untouched factor of an edited entry stays exactly as stored, whether the pattern could
    // show it or not (12.5, 1.125) and even when there is none.
    if (isEditMode() && !m_faktorEdited)
        return;
    // Reached for a new entry or an edited factor. m_faktorShown again takes the text before the
    // field does, so the handler passes it unchanged and m_faktorEdited keeps its value.
    m_faktorShown =
        MasterDataInput::faktorZumSpeichern(m_faktor->text(), m_ctx.registry.defaultStundenFaktorProvider().value());
    m_faktor->setText(m_faktorShown);
}

// Marks both fields but returns the first faulty one, the group before the description; nullptr
// means the entry can be stored. The factor is not checked here, as beforeValidation deals with
// it.
QWidget *EntgeltTabelleAddSeite::validate()
{
    const QString gruppe =
        MasterDataInput::isBlank(m_gruppe->text()) ? QStringLiteral("Gruppenbezeichnung eingeben, z.B.: A") : QString();
    const QString art = MasterDataInput::isBlank(m_art->text())
                            ? QStringLiteral("Beschreibung z.B.: Gottesdienst mit Taufe")
                            : QString();
    m_gruppe->setError(gruppe);
    m_art->setError(art);
    if (!gruppe.isEmpty())
        return m_gruppe;
    if (!art.isEmpty())
        return m_art;
    return nullptr;
}

void EntgeltTabelleAddSeite::clearMessages()
{
    m_gruppe->setError(QString());
    m_art->setError(QString());
}

Entgelt EntgeltTabelleAddSeite::entgelt() const
{
    // Over the loaded record, so that the default mark stays.
    Entgelt e = m_loaded.value_or(Entgelt{});
    if (!m_loaded)
        e.entgeltDefault = 0;
    // The id comes from the page and not from the loaded record; a new entry has none.
    e.entgeltId = isEditMode() ? std::optional<qint64>(editId()) : std::nullopt;
    e.gruppe = m_gruppe->text();
    e.artDesDienstes = m_art->text();
    // The text is read back for a new entry or an edited factor. An untouched 1.125 is taken from
    // m_loaded, so it cannot lose digits on the way through the field.
    if (!isEditMode() || m_faktorEdited)
        e.stundenFaktor = MasterDataInput::readNumber(m_faktor->text());
    e.backgroundcolor = storedColor(m_background);
    e.textcolor = storedColor(m_text);
    return e;
}

// An edit needs the loaded record and must change exactly one row; otherwise the result is false.
// Adding succeeds if insert returns a number above 0.
bool EntgeltTabelleAddSeite::store()
{
    IEntgeltRepository &repository = m_ctx.registry.entgeltRepositoryProvider();
    if (isEditMode())
        return m_loaded && repository.update(entgelt()) == 1;
    return repository.insert(entgelt()) > 0;
}

// Uses the group as loaded, so a group changed in this edit appears under its former letter.
QString EntgeltTabelleAddSeite::updatedMessage() const
{
    return MasterDataTexts::updated(m_loaded ? m_loaded->gruppe : QString());
}
