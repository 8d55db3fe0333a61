#pragma once

#include <optional>

#include "models/gemeinde.h"
#include "screens/master_data_form_seite.h"

class FormField;
class SetupTextArea;

// The form of one employer (routes "/add_gemeinde" and "/edit_gemeinde"). Editing keeps what the
// form does not show: the default mark and the musician the employer is linked to.
class DienstgeberAddSeite : public MasterDataFormSeite
{
    Q_OBJECT
public:
    DienstgeberAddSeite(ScreenContext ctx, const QString &title, QWidget *parent = nullptr);

    FormField *field(const QString &label) const;
    SetupTextArea *textArea(const QString &label) const;

    // The employer as entered (over the loaded one when editing).
    Gemeinde gemeinde() const;

protected:
    bool load(qint64 id) override;
    void showLoaded() override;
    QWidget *validate() override;
    void clearMessages() override;
    bool store() override;
    QString updatedMessage() const override;

private:
    std::optional<Gemeinde> m_loaded;
    FormField *m_name;
    FormField *m_strasse;
    FormField *m_ort;
    FormField *m_arbeitgebernummer;
    FormField *m_personalnummer;
    FormField *m_km;
    FormField *m_telefon;
    FormField *m_mobilfunk;
    FormField *m_email;
    FormField *m_taetigseit;
    FormField *m_taetigals;
    SetupTextArea *m_vereinbarung;
    SetupTextArea *m_bemerkung;
    SetupTextArea *m_sonstiges;
};
