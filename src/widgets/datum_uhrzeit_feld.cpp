/*
 * Turns a read-only line edit into a button-like field that tells a short press from a long one. A
 * left press starts a single-shot timer and sets m_pressed; whichever comes first, the timeout or
 * the release, clears the flag, so one press never emits both longPressed and tapped. The keyboard
 * reaches the same requests without the timer. The field only emits signals and leaves its text to
 * others.
 */
#include "widgets/datum_uhrzeit_feld.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

DatumUhrzeitFeld::DatumUhrzeitFeld(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setPlaceholderText(QStringLiteral("Klick: jetzt · lange drücken: auswählen"));
    setAccessibleDescription(QStringLiteral(
        "Leertaste oder Eingabetaste: jetzt. F4 oder Alt+Pfeil nach unten: Datum und Uhrzeit auswählen."));
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        // Held long enough: the pickers open now, and the release that follows is no click.
        m_pressed = false;
        emit longPressed();
    });
}

void DatumUhrzeitFeld::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_pressed = true;
    m_longPress->start();
    event->accept();
}

void DatumUhrzeitFeld::mouseMoveEvent(QMouseEvent *event)
{
    // No selecting by dragging: the field only knows click and long press.
    event->accept();
}

void DatumUhrzeitFeld::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!m_pressed)
        return;
    m_pressed = false;
    m_longPress->stop();
    // Moving off the field before letting go calls the click off, as with a push button.
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}

void DatumUhrzeitFeld::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click is one more plain click.
    mousePressEvent(event);
}

void DatumUhrzeitFeld::keyPressEvent(QKeyEvent *event)
{
    // Keys of the number pad carry KeypadModifier; with it removed, the Enter key there counts as
    // pressed without modifiers.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        emit tapped();
        return;
    }
    if ((event->key() == Qt::Key_F4 && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
        event->accept();
        emit pickerKeyPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
