#include "widgets/form_field.h"
#include "widgets/field_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

FormField::FormField(const QString &label, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_edit = new QLineEdit(this);
    m_edit->setAccessibleName(label);
    m_label = FieldParts::label(label, m_edit, this);
    m_error = FieldParts::errorLabel(this);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    m_row->addWidget(m_edit, 1);
    // The message at the left under the field, the counter (where there is one) at the right.
    m_below = new QHBoxLayout;
    m_below->setContentsMargins(0, 0, 0, 0);
    m_below->setSpacing(8);
    m_below->addWidget(m_error, 1);
    layout->addWidget(m_label);
    layout->addLayout(m_row);
    layout->addLayout(m_below);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::returnPressed, this, &FormField::submitted);
}

QString FormField::text() const
{
    return m_edit->text();
}

void FormField::setText(const QString &text)
{
    // A stored text longer than the limit (from the wizard or a backup) is shown whole, so that
    // saving the form does not cut it; only typing stops at the limit.
    if (m_maxLength > 0)
        m_edit->setMaxLength(qMax(m_maxLength, int(text.size())));
    m_edit->setText(text);
}

QString FormField::label() const
{
    return m_label->text();
}

void FormField::setLeadingIcon(const QString &iconName)
{
    // A decorative picture beside the field, not an action inside it: screen readers skip it.
    auto *icon = new QLabel(this);
    icon->setAccessibleName(QString());
    icon->setFocusPolicy(Qt::NoFocus);
    m_row->insertWidget(0, icon);
    m_leadingIcon = icon;
    m_leadingIconName = iconName;
    paintLeadingIcon();
    // Label and message line up with the field, not with the picture.
    const int indent = 22 + m_row->spacing();
    m_label->setContentsMargins(indent, 0, 0, 0);
    m_error->setContentsMargins(indent, 0, 0, 0);
}

void FormField::addTrailingWidget(QWidget *widget)
{
    widget->setParent(this);
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

void FormField::paintLeadingIcon()
{
    if (m_leadingIcon)
        m_leadingIcon->setPixmap(
            Icons::pixmap(m_leadingIconName, ThemeColors::current().secondaryText, 22, devicePixelRatioF()));
}

void FormField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        paintLeadingIcon();
    QWidget::changeEvent(event);
}

void FormField::setPasswordMode()
{
    // A real button beside the field, so it can be reached with Tab and is announced.
    m_eye = new QToolButton(this);
    m_eye->setIconSize(QSize(22, 22));
    m_eye->setFocusPolicy(Qt::StrongFocus);
    m_row->addWidget(m_eye);
    connect(m_eye, &QToolButton::clicked, this, [this] { setPasswordHidden(!m_hidden); });
    setPasswordHidden(true);
}

void FormField::setPasswordHidden(bool hidden)
{
    m_hidden = hidden;
    m_edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    if (m_eye) {
        // A crossed eye while the text is hidden.
        m_eye->setIcon(Icons::icon(hidden ? QStringLiteral("eye_off") : QStringLiteral("eye"),
                                   ThemeColors::current().secondaryText));
        const QString label = hidden ? QStringLiteral("Passwort anzeigen") : QStringLiteral("Passwort verbergen");
        m_eye->setAccessibleName(label);
        m_eye->setToolTip(label);
    }
}

void FormField::setMaxLength(int n)
{
    m_maxLength = n;
    m_edit->setMaxLength(qMax(n, int(m_edit->text().size())));
    if (!m_counter) {
        m_counter = new QLabel(this);
        m_counter->setProperty("role", QStringLiteral("caption"));
        m_counter->setTextFormat(Qt::PlainText);
        m_counter->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_below->addWidget(m_counter, 0, Qt::AlignRight | Qt::AlignTop);
        connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            // A text beyond the limit may shrink, never grow again.
            m_edit->setMaxLength(qMax(m_maxLength, int(text.size())));
            m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(m_maxLength));
        });
    }
    m_counter->setText(QStringLiteral("%1/%2").arg(m_edit->text().size()).arg(n));
}

void FormField::setError(const QString &message)
{
    FieldParts::showError(m_error, m_edit, message);
}

QString FormField::error() const
{
    return m_error->isVisible() ? m_error->text() : QString();
}
