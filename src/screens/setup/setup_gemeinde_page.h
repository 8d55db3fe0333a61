#pragma once

#include "models/gemeinde.h"
#include "screens/setup/setup_form_page.h"

class FormField;

// The wizard's employer page: the parish with its address, in the long form also the numbers of the
// payroll office, the distance and the contact.
class SetupGemeindePage : public SetupFormPage
{
    Q_OBJECT
public:
    explicit SetupGemeindePage(QWidget *parent = nullptr);

    bool validate();
    QWidget *firstField() const;
    // The employer as entered, the new default employer; long-form fields only while shown.
    Gemeinde gemeinde() const;

private:
    FormField *m_name;
    FormField *m_ort;
    FormField *m_strasse;
    FormField *m_arbeitgebernummer;
    FormField *m_personalnummer;
    FormField *m_km;
    FormField *m_telefon;
    FormField *m_email;
};
