#pragma once

#include <QColor>
#include <optional>

#include "models/entgelt.h"
#include "screens/master_data_form_seite.h"

class ColorPickerRow;
class FormField;
class QPushButton;

// The form of one pay entry (routes "/add_entgelttabelle" and "/edit_entgelttabelle"): group, kind
// of service, hour factor in the pattern "#,##" and the two colours. Editing keeps the default mark,
// and a factor the pattern cannot show stays as it is unless the field is edited.
class EntgeltTabelleAddSeite : public MasterDataFormSeite
{
    Q_OBJECT
public:
    EntgeltTabelleAddSeite(ScreenContext ctx, const QString &title, QWidget *parent = nullptr);

    FormField *gruppeField() const { return m_gruppe; }
    FormField *artField() const { return m_art; }
    FormField *faktorField() const { return m_faktor; }
    ColorPickerRow *backgroundRow() const { return m_backgroundRow; }
    ColorPickerRow *textRow() const { return m_textRow; }
    QPushButton *keineBackground() const { return m_keineBackground; }
    QPushButton *keineText() const { return m_keineText; }
    std::optional<QColor> chosenBackground() const { return m_background; }
    std::optional<QColor> chosenText() const { return m_text; }

    // The entry as entered (over the loaded one when editing).
    Entgelt entgelt() const;

protected:
    bool load(qint64 id) override;
    void showLoaded() override;
    QWidget *validate() override;
    void clearMessages() override;
    bool store() override;
    QString updatedMessage() const override;
    void beforeValidation() override;

private:
    QPushButton *addHeading(const QString &text, const QString &keineName);
    void chooseBackground(std::optional<QColor> color);
    void chooseText(std::optional<QColor> color);

    std::optional<Entgelt> m_loaded;
    FormField *m_gruppe;
    FormField *m_art;
    FormField *m_faktor;
    ColorPickerRow *m_backgroundRow;
    ColorPickerRow *m_textRow;
    QPushButton *m_keineBackground;
    QPushButton *m_keineText;
    std::optional<QColor> m_background;
    std::optional<QColor> m_text;
    QString m_faktorShown;
    bool m_faktorEdited = false;
};
