#pragma once

#include <QStringList>

#include "models/benutzer.h"
#include "screens/setup/setup_form_page.h"

class FormField;
class QCheckBox;
class SetupChoiceField;
class SetupTextArea;

// The wizard's musician page. The short form asks for the names, the two roles and the exam; the
// long form for every column of the musician.
class SetupBenutzerPage : public SetupFormPage
{
    Q_OBJECT
public:
    explicit SetupBenutzerPage(QWidget *parent = nullptr);

    // Shows the messages under the fields; true when every shown field passes.
    bool validate();
    QWidget *firstField() const;
    // The musician as entered, the new default musician. Fields of the long form count only while it
    // is shown: what the user cannot see is not stored.
    Benutzer benutzer() const;

    QCheckBox *organistBox() const { return m_organist; }
    QCheckBox *chorleiterBox() const { return m_chorleiter; }
    SetupChoiceField *pruefungField() const { return m_pruefung; }
    SetupTextArea *sonstigesField() const { return m_sonstiges; }
    SetupTextArea *bemerkungField() const { return m_bemerkung; }

protected:
    void langformChanged(bool lang) override;

private:
    FormField *m_name;
    FormField *m_vorname;
    FormField *m_nachname;
    FormField *m_strasse;
    FormField *m_ort;
    QCheckBox *m_organist;
    QCheckBox *m_chorleiter;
    SetupChoiceField *m_pruefung;
    FormField *m_stundenSatz;
    FormField *m_geburtsdatum;
    FormField *m_pruefungsjahr;
    FormField *m_stufe;
    FormField *m_berufstart;
    FormField *m_wochenarbeitszeit;
    SetupTextArea *m_sonstiges;
    FormField *m_telefon;
    FormField *m_email;
    SetupTextArea *m_bemerkung;
};
