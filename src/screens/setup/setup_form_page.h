#pragma once

#include <QList>
#include <QWidget>

class FormField;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What the wizard's musician and employer pages share: the heading, the caption of the long form,
// fields one under the other of which some belong to the long form only, and "Zurück" / "Weiter"
// at the bottom. A page adds its fields in the order in which they are shown, which is also the
// order of Tab, then finishes with the buttons.
class SetupFormPage : public QWidget
{
    Q_OBJECT
public:
    // Shows or hides the fields of the long form.
    void setLangform(bool lang);
    bool isLangform() const { return m_lang; }

    QWidget *firstInvalidField() const { return m_firstInvalid; }

    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    QLabel *langCaption() const { return m_caption; }

signals:
    void backRequested();
    void nextRequested();

protected:
    SetupFormPage(const QString &heading, QWidget *parent);

    QLabel *headingLabel() const { return m_heading; }
    QVBoxLayout *column() const { return m_column; }

    FormField *addField(const QString &label, bool langOnly);
    // A field of the page's own kind, shown only in the long form.
    void addLangOnly(QWidget *widget);
    // "Zurück" and "Weiter" under the fields, then the short form; call once, after the last field.
    void finish();
    // Called on every change of the form, after the long-form fields were shown or hidden.
    virtual void langformChanged(bool lang) { Q_UNUSED(lang) }

    void setFirstInvalid(QWidget *widget) { m_firstInvalid = widget; }

private:
    bool m_lang = false;
    QVBoxLayout *m_column;
    QLabel *m_heading;
    QLabel *m_caption;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QList<QWidget *> m_langOnly;
    QWidget *m_firstInvalid = nullptr;
};
