/*
 * Declares a form page that collects one Entgelt; the wizard works with it through validate(),
 * firstInvalidField() and entgelt().
 */
#pragma once

#include <QWidget>

#include "models/entgelt.h"

class FormField;
class QLabel;
class QPushButton;

// The wizard's flat-rate page: one pay-table entry that becomes the default kind of service.
class SetupPauschalPage : public QWidget
{
    Q_OBJECT
public:
    explicit SetupPauschalPage(QWidget *parent = nullptr);

    FormField *gruppeField() const { return m_gruppe; }
    FormField *artField() const { return m_art; }
    FormField *faktorField() const { return m_faktor; }
    QLabel *gruppeCounter() const { return m_counter; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *finishButton() const { return m_finish; }

    bool validate();
    // Set by validate(); nullptr before its first call and after a run that passed. Later typing
    // does not change it.
    QWidget *firstInvalidField() const { return m_firstInvalid; }
    QWidget *firstField() const;
    Entgelt entgelt() const;

signals:
    void backRequested();
    void finishRequested();

private:
    FormField *m_gruppe;
    // The counter label of m_gruppe, not a separate widget of this page.
    QLabel *m_counter;
    FormField *m_art;
    FormField *m_faktor;
    QPushButton *m_back;
    QPushButton *m_finish;
    QWidget *m_firstInvalid = nullptr;
};
