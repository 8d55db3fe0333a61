#pragma once

#include <QList>
#include <QWidget>

#include "models/gemeinde.h"

class FormField;
class QLabel;
class QPushButton;

// The wizard's employer page: the parish with its address, in the long form also the numbers of the
// payroll office, the distance and the contact.
class SetupGemeindePage : public QWidget
{
    Q_OBJECT
public:
    explicit SetupGemeindePage(QWidget *parent = nullptr);

    void setLangform(bool lang);
    bool isLangform() const { return m_lang; }

    bool validate();
    QWidget *firstInvalidField() const { return m_firstInvalid; }
    QWidget *firstField() const;
    // The employer as entered, the new default employer; long-form fields only while shown.
    Gemeinde gemeinde() const;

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
    FormField *m_ort;
    FormField *m_strasse;
    FormField *m_arbeitgebernummer;
    FormField *m_personalnummer;
    FormField *m_km;
    FormField *m_telefon;
    FormField *m_email;
    QPushButton *m_back;
    QPushButton *m_next;
    QList<QWidget *> m_langOnly;
    QWidget *m_firstInvalid = nullptr;
};
