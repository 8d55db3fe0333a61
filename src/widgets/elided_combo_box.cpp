#include "widgets/elided_combo_box.h"

#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>

#include "widgets/theme_colors.h"

ElidedComboBox::ElidedComboBox(QWidget *parent) : QComboBox(parent)
{
    // The styled delegate keeps each entry's own colour in the open list under the style sheet.
    setItemDelegate(new QStyledItemDelegate(this));
    // A plain list under the field (not a menu laid over it), with room around each entry; long
    // entries are cut there as well.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { padding: 6px 8px; }"));
    view()->setTextElideMode(Qt::ElideRight);
    setMaxVisibleItems(12);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setFocusPolicy(Qt::StrongFocus);
}

void ElidedComboBox::showPopup()
{
    QComboBox::showPopup();
    // The list is as wide as the field, never wider, however long a name is.
    if (QWidget *popup = view()->window(); popup && popup != window() && popup->width() != width()) {
        popup->resize(width(), popup->height());
        popup->move(mapToGlobal(QPoint(0, 0)).x(), popup->y());
    }
}

QSize ElidedComboBox::minimumSizeHint() const
{
    // Long names must never widen the form column; they are cut instead.
    QSize hint = QComboBox::minimumSizeHint();
    hint.setWidth(qMin(hint.width(), 160));
    return hint;
}

void ElidedComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const bool placeholder = currentIndex() < 0;
    const QString fullText = placeholder ? placeholderText() : opt.currentText;
    // The frame and the arrow come from the style; the text is drawn here, cut to the free room and
    // in the entry's colour (the style sheet would otherwise impose its one text colour).
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    // The style sheet's drop-down button would cut a notch into the outline; a plain chevron is
    // drawn instead.
    const QRect arrowRect = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
    opt.subControls &= ~QStyle::SC_ComboBoxArrow;
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);

    QRect textRect = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    textRect.adjust(2, 0, -2, 0);
    QColor color = ThemeColors::current().text;
    if (placeholder) {
        color = ThemeColors::current().secondaryText;
    } else {
        const QVariant fg = itemData(currentIndex(), Qt::ForegroundRole);
        if (fg.typeId() == QMetaType::QBrush)
            color = fg.value<QBrush>().color();
        else if (fg.typeId() == QMetaType::QColor)
            color = fg.value<QColor>();
    }
    if (!isEnabled())
        color.setAlphaF(0.38);
    const QString shown = fontMetrics().elidedText(fullText, Qt::ElideRight, textRect.width());
    painter.setPen(color);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);

    QColor arrowColor = ThemeColors::current().secondaryText;
    if (!isEnabled())
        arrowColor.setAlphaF(0.38);
    const QPointF c = QRectF(arrowRect).center();
    QPen pen(arrowColor, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF chevron[] = {c + QPointF(-5, -2.5), c + QPointF(0, 2.5), c + QPointF(5, -2.5)};
    painter.drawPolyline(chevron, 3);
}
