#include "widgets/option_row.h"

#include <QButtonGroup>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "widgets/theme_colors.h"

namespace {

constexpr int kRadioSize = 20;
constexpr QSize kSwitchSize(40, 22);
constexpr int kMarkSpace = 44;  // the mark's column, with room around it
constexpr int kPadding = 8;

}  // namespace

OptionRow::OptionRow(Kind kind, const QString &title, const QString &subtitle, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind)
{
    setCheckable(true);
    // Radio rows are announced as radio buttons; their QButtonGroup keeps one chosen and moves
    // between them with the arrow keys.
    setAutoExclusive(kind == Kind::Radio);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setProperty("role", QStringLiteral("secondary"));
    m_subtitle->setVisible(!subtitle.isEmpty());
    // The labels only show the text: clicks go to the row, and screen readers meet the row alone.
    for (QLabel *label : {m_title, m_subtitle}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFocusPolicy(Qt::NoFocus);
        texts->addWidget(label);
    }

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(0);
    if (m_kind == Kind::Radio) {
        row->addSpacing(kMarkSpace);
        row->addLayout(texts, 1);
    } else {
        row->addLayout(texts, 1);
        row->addSpacing(kMarkSpace + 8);
    }
}

QString OptionRow::title() const
{
    return m_title->text();
}

QString OptionRow::subtitle() const
{
    return m_subtitle->text();
}

bool OptionRow::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void OptionRow::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // Qt leaves only the focused button of a group in the Tab chain; here every row stays in it
    // (the arrow keys still move within the group).
    if (QButtonGroup *rows = group()) {
        for (QAbstractButton *row : rows->buttons())
            row->setFocusPolicy(Qt::StrongFocus);
    }
}

void OptionRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void OptionRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QRect OptionRow::markRect() const
{
    if (m_kind == Kind::Radio)
        return QRect(kPadding + (kMarkSpace - kRadioSize) / 2 - 4, (height() - kRadioSize) / 2, kRadioSize, kRadioSize);
    return QRect(width() - kPadding - kSwitchSize.width(), (height() - kSwitchSize.height()) / 2, kSwitchSize.width(),
                 kSwitchSize.height());
}

void OptionRow::paintEvent(QPaintEvent *)
{
    const ThemeColors &c = ThemeColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.38);

    // Hover as a light tint, keyboard focus as an outline in the primary colour.
    const QRectF band = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_hovered || isDown()) {
        QColor tint = c.primary;
        tint.setAlphaF(isDown() ? 0.12 : 0.06);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(band, 8, 8);
    }
    if (hasFocus()) {
        p.setPen(QPen(c.primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(band, 8, 8);
    }

    const QRectF mark = markRect();
    if (m_kind == Kind::Radio) {
        const QColor ring = isChecked() ? c.primary : c.secondaryText;
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(mark.adjusted(1, 1, -1, -1));
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.primary);
            p.drawEllipse(mark.center(), 5, 5);
        }
        return;
    }

    // Switch: a filled track with the knob at the right when on, an outlined one with the knob at
    // the left when off.
    const qreal radius = mark.height() / 2;
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.primary);
        p.drawRoundedRect(mark, radius, radius);
        p.setBrush(c.dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white));
        p.drawEllipse(QPointF(mark.right() - radius, mark.center().y()), radius - 4, radius - 4);
    } else {
        p.setPen(QPen(c.secondaryText, 2));
        p.setBrush(c.surface);
        p.drawRoundedRect(mark.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        p.setPen(Qt::NoPen);
        p.setBrush(c.secondaryText);
        p.drawEllipse(QPointF(mark.left() + radius, mark.center().y()), radius - 6, radius - 6);
    }
}
