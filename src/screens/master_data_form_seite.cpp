/*
 * Runs the life of a record form and leaves the record itself to virtual hooks. A subclass adds
 * its fields and then calls finish, which builds the buttons, calls load for an id above 0 and
 * then showLoaded. From there save goes through beforeValidation, validate and store, while reset
 * goes through showLoaded and clearMessages. m_missing and m_saving both block save. Leaving, a
 * successful save and a missing record all end in popScreen on the navigator.
 */
#include "screens/master_data_form_seite.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "services/master_data/master_data_texts.h"
#include "widgets/form_field.h"
#include "widgets/screen_scaffold.h"
#include "widgets/setup_text_area.h"
#include "widgets/snack_bar_host.h"
#include "widgets/title_bar.h"

MasterDataFormSeite::MasterDataFormSeite(ScreenContext ctx, const QString &title, qint64 editId, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_editId(editId)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(title, this);
    outer->addWidget(m_scaffold);
    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackVisible(true);
    connect(bar, &TitleBar::backRequested, this, &MasterDataFormSeite::leave);
}

TitleBar *MasterDataFormSeite::titleBar() const
{
    return m_scaffold->titleBar();
}

QVBoxLayout *MasterDataFormSeite::column() const
{
    return m_scaffold->content();
}

FormField *MasterDataFormSeite::addField(const QString &label, int maxLength)
{
    auto *field = new FormField(label, m_scaffold->contentWidget());
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    // Only one-line fields get this filter, so Enter in a text area is not intercepted here. With
    // the default maxLength of -1 the field keeps its own limit.
    field->lineEdit()->installEventFilter(this);
    column()->addWidget(field);
    return field;
}

SetupTextArea *MasterDataFormSeite::addTextArea(const QString &label, int lines, int maxLength)
{
    auto *area = new SetupTextArea(label, m_scaffold->contentWidget());
    area->setVisibleLines(lines);
    area->setMaxLength(maxLength);
    column()->addWidget(area);
    return area;
}

// Calls the pure virtual load and showLoaded, so it may run at the earliest in the body of the
// subclass's constructor, after the fields exist, and never from this class's constructor. A
// second call would add a second row of buttons.
void MasterDataFormSeite::finish(QWidget *firstField)
{
    m_firstField = firstField;
    column()->addSpacing(16);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_reset = new QPushButton(QStringLiteral("Zurücksetzen"), m_scaffold->contentWidget());
    m_save = new QPushButton(isEditMode() ? QStringLiteral("Aktualisieren") : QStringLiteral("Speichern"),
                             m_scaffold->contentWidget());
    m_save->setProperty("role", QStringLiteral("save"));
    for (QPushButton *button : {m_reset, m_save}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(button->sizeHint().width() + 8);
    }
    buttons->addStretch(1);
    buttons->addWidget(m_reset);
    buttons->addWidget(m_save);
    column()->addLayout(buttons);
    column()->addStretch(1);
    connect(m_reset, &QPushButton::clicked, this, &MasterDataFormSeite::reset);
    connect(m_save, &QPushButton::clicked, this, &MasterDataFormSeite::save);

    // Loaded before the form is shown, so it never appears empty first.
    if (isEditMode() && !load(m_editId)) {
        m_missing = true;
        const QPointer<MasterDataFormSeite> self(this);
        // Put off to the event loop: during construction the navigator cannot have this form as
        // its current screen yet, so there would be nothing to pop. The check inside also drops
        // the report if another screen is on top by then.
        QTimer::singleShot(0, this, [self] {
            if (!self || self->m_ctx.navigator.currentScreen() != self)
                return;
            self->m_ctx.snackBar.showError(MasterDataTexts::entryGone());
            self->m_ctx.navigator.popScreen(self);
        });
    }
    showLoaded();
    setFocusProxy(firstField);
}

void MasterDataFormSeite::reset()
{
    // Fills the fields again without calling load. Messages are cleared afterwards, so that any
    // set while the fields change go too.
    showLoaded();
    clearMessages();
    if (m_firstField)
        m_firstField->setFocus(Qt::OtherFocusReason);
}

void MasterDataFormSeite::save()
{
    // m_saving turns away a second call that arrives while store is still running; m_missing keeps
    // a form without its record from updating anything.
    if (m_saving || m_missing)
        return;
    // Must come before validate, so that values filled in here are checked and stored like typed
    // ones.
    beforeValidation();
    if (QWidget *invalid = validate()) {
        m_scaffold->scrollArea()->ensureWidgetVisible(invalid, 16, 24);
        invalid->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_saving = true;
    const bool stored = store();
    m_saving = false;
    // If another screen is on top after store, neither a message nor a pop follows, whatever the
    // result was.
    if (m_ctx.navigator.currentScreen() != this)
        return;
    if (!stored) {
        // Nothing is lost: the form and everything typed stay.
        m_ctx.snackBar.showError(MasterDataTexts::saveFailed());
        return;
    }
    if (isEditMode())
        m_ctx.snackBar.showMessage(updatedMessage());
    m_ctx.navigator.popScreen(this);
}

void MasterDataFormSeite::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    // Only the first showing moves the focus; when the form is shown again later, the focus is
    // left where it is.
    m_shownOnce = true;
    // The keyboard starts in the first field, whatever the screen before had focused; after the
    // navigator has settled.
    QTimer::singleShot(0, this, [this] {
        if (m_firstField && isVisible())
            m_firstField->setFocus(Qt::OtherFocusReason);
    });
}

void MasterDataFormSeite::leave()
{
    m_ctx.navigator.popScreen(this);
}

bool MasterDataFormSeite::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && qobject_cast<QLineEdit *>(watched)) {
            // On to the next field; saving is the button's business only.
            focusNextChild();
            // Returning true consumes the key, so the line edit never sees Enter and does not emit
            // returnPressed.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MasterDataFormSeite::keyPressEvent(QKeyEvent *event)
{
    // Popups, bubbles and dialogs take Escape first; what reaches the form leaves it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        leave();
        return;
    }
    QWidget::keyPressEvent(event);
}
