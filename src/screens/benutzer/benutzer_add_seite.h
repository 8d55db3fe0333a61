#pragma once

#include <optional>

#include "models/benutzer.h"
#include "screens/master_data_form_seite.h"

class FormField;
class InfoButton;
class QCheckBox;
class SetupChoiceField;
class SetupTextArea;

// The form of one musician (routes "/add_benutzer" and "/edit_benutzer"): names, address, dates,
// roles, exam, pay figures and remarks. Editing keeps what the form does not show: the default
// mark and "sonstiges".
class BenutzerAddSeite : public MasterDataFormSeite
{
    Q_OBJECT
public:
    BenutzerAddSeite(ScreenContext ctx, const QString &title, QWidget *parent = nullptr);

    FormField *field(const QString &label) const;
    QCheckBox *organistBox() const { return m_organist; }
    QCheckBox *chorleiterBox() const { return m_chorleiter; }
    SetupChoiceField *pruefungField() const { return m_pruefung; }
    SetupTextArea *bemerkungField() const { return m_bemerkung; }
    InfoButton *pruefungInfo() const { return m_pruefungInfo; }
    InfoButton *stufeInfo() const { return m_stufeInfo; }

    // The musician as entered (over the loaded one when editing).
    Benutzer benutzer() const;

    static QString pruefungInfoText();
    static QString stufeInfoText();

protected:
    bool load(qint64 id) override;
    void showLoaded() override;
    QWidget *validate() override;
    void clearMessages() override;
    bool store() override;
    QString updatedMessage() const override;

private:
    void openLink(const QString &link);

    std::optional<Benutzer> m_loaded;
    FormField *m_name;
    FormField *m_vorname;
    FormField *m_nachname;
    FormField *m_strasse;
    FormField *m_ort;
    FormField *m_geburtsdatum;
    QCheckBox *m_organist;
    QCheckBox *m_chorleiter;
    SetupChoiceField *m_pruefung;
    InfoButton *m_pruefungInfo;
    FormField *m_pruefungsdatum;
    FormField *m_berufsbeginn;
    FormField *m_telefon;
    FormField *m_email;
    FormField *m_stundenSatz;
    FormField *m_wochenarbeitszeit;
    FormField *m_stufe;
    InfoButton *m_stufeInfo;
    SetupTextArea *m_bemerkung;
};
