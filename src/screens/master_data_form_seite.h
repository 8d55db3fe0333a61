#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "app/screen_context.h"

class FormField;
class QPushButton;
class QVBoxLayout;
class ScreenScaffold;
class SetupTextArea;
class TitleBar;

// What the forms of musicians, employers and pay entries share. The form reads the id to edit once
// (greater than 0: edit that record, else add one) and loads the record before it is shown; a record
// that is gone meanwhile is reported and the form goes back. Saving validates first: a failed check
// scrolls to and focuses the first invalid field. The form closes only after the store took the
// record; a failed store keeps the form and its input. Enter in a one-line field moves on and never
// saves; Escape leaves the form without storing.
class MasterDataFormSeite : public QWidget
{
    Q_OBJECT
public:
    bool isEditMode() const { return m_editId > 0; }
    qint64 editId() const { return m_editId; }
    // True when an edited record could not be found; the form then goes back on its own.
    bool recordMissing() const { return m_missing; }

    ScreenScaffold *scaffold() const { return m_scaffold; }
    TitleBar *titleBar() const;
    QPushButton *saveButton() const { return m_save; }
    QPushButton *resetButton() const { return m_reset; }

    // "Speichern" / "Aktualisieren".
    void save();
    // "Zurücksetzen": every field as it was shown after loading, without messages.
    void reset();

protected:
    MasterDataFormSeite(ScreenContext ctx, const QString &title, qint64 editId, QWidget *parent);

    QVBoxLayout *column() const;
    // A one-line field, a several-line field: placed in the order of the form.
    FormField *addField(const QString &label, int maxLength = -1);
    SetupTextArea *addTextArea(const QString &label, int lines, int maxLength);
    // After the last field: the buttons, then loading (edit mode) and the focus in the first field.
    void finish(QWidget *firstField);

    // Loads the record to edit; false when there is none (any more).
    virtual bool load(qint64 id) = 0;
    // Shows the loaded record in the fields (add mode: empty fields).
    virtual void showLoaded() = 0;
    // Shows or clears every field's message; returns the first invalid field, or null.
    virtual QWidget *validate() = 0;
    virtual void clearMessages() = 0;
    // Inserts (add mode) or updates (edit mode) the record as entered; false when the store failed.
    virtual bool store() = 0;
    // The message after a successful update ("Daten von … wurden aktualisiert.").
    virtual QString updatedMessage() const = 0;
    // Runs before validation on every save (the hour factor fills in its default there).
    virtual void beforeValidation() {}

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

    ScreenContext m_ctx;

private:
    void leave();

    ScreenScaffold *m_scaffold;
    QPushButton *m_reset = nullptr;
    QPushButton *m_save = nullptr;
    QWidget *m_firstField = nullptr;
    qint64 m_editId;
    bool m_missing = false;
    bool m_saving = false;
    bool m_shownOnce = false;
};
