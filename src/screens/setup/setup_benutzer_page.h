#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "models/benutzer.h"

class FormField;
class QCheckBox;
class QLabel;
class QPushButton;
class SetupChoiceField;
class SetupTextArea;

// The wizard's musician page. The short form asks for the names, the two roles and the exam; the
// long form for every column of the musician.
class SetupBenutzerPage : public QWidget
{
    Q_OBJECT
public:
    static const QStringList &pruefungen();

    explicit SetupBenutzerPage(QWidget *parent = nullptr);

    void setLangform(bool lang);
    bool isLangform() const { return m_lang; }

    // Shows the messages under the fields; true when every shown field passes.
    bool validate();
    QWidget *firstInvalidField() const { return m_firstInvalid; }
    QWidget *firstField() const;
    // The musician as entered, the new default musician. Fields of the long form count only while it
    // is shown: what the user cannot see is not stored.
    Benutzer benutzer() const;

    QCheckBox *organistBox() const { return m_organist; }
    QCheckBox *chorleiterBox() const { return m_chorleiter; }
    SetupChoiceField *pruefungField() const { return m_pruefung; }
    SetupTextArea *sonstigesField() const { return m_sonstiges; }
    SetupTextArea *bemerkungField() const { return m_bemerkung; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    QLabel *langCaption() const { return m_caption; }

signals:
    void backRequested();
    void nextRequested();

private:
    FormField *addField(const QString &label, bool langOnly);

    bool m_lang = false;
    QLabel *m_caption;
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
    QPushButton *m_back;
    QPushButton *m_next;
    QList<QWidget *> m_langOnly;
    QWidget *m_firstInvalid = nullptr;
};
