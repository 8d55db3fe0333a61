/*
 * Keeps each entry twice: in a list, whose position is the index used for selection, clicks and
 * keys, and in a layout, which only places it on screen. A derived class fills the column through
 * the protected methods and gets clicks back in entryClicked. The panel is the event filter of its
 * entries, so it handles their navigation keys and scrolls a newly focused one into view.
 */
#include "widgets/drawer_panel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/drawer_entry.h"
#include "widgets/theme_colors.h"

DrawerPanel::DrawerPanel(Qt::Edge edge, QWidget *parent) : QFrame(parent), m_edge(edge)
{
    setFixedWidth(kWidth);
    // No policy keeps Tab and clicks from focusing the panel itself, yet setFocus() still works
    // and leads to focusInEvent, which passes the focus on.
    setFocusPolicy(Qt::NoFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 8);
    m_column->setSpacing(0);
    m_entryLayout = new QVBoxLayout;
    m_entryLayout->setContentsMargins(12, 8, 12, 0);
    m_entryLayout->setSpacing(2);
    m_column->addLayout(m_entryLayout);
    // The stretch takes the spare height, so a short list stays at the top.
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    // setWidget switches the background on; the panel paints its own surface.
    content->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);
}

QStringList DrawerPanel::entryLabels() const
{
    QStringList labels;
    for (const DrawerEntry *e : m_entries)
        labels << e->text();
    return labels;
}

DrawerEntry *DrawerPanel::entry(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index) : nullptr;
}

// An index outside the list, such as -1, clears the selection, as no entry matches it.
void DrawerPanel::setSelectedIndex(int index)
{
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries.at(i)->setSelected(i == index);
}

void DrawerPanel::setHeader(QWidget *header)
{
    header->setParent(m_scroll->widget());
    // Position 0 puts the header above the entries even when they were added first.
    m_column->insertWidget(0, header);
}

DrawerEntry *DrawerPanel::addEntry(const QString &label, const QString &iconName, const QString &selectedIconName,
                                   bool selected)
{
    auto *e = new DrawerEntry(label, iconName, selectedIconName, selected, m_scroll->widget());
    // Taken before the append, so the first entry gets 0. The click handler keeps this number,
    // which stays right only because entries are appended and never removed or reordered.
    const int index = int(m_entries.size());
    m_entries.append(e);
    m_entryLayout->addWidget(e);
    e->installEventFilter(this);
    connect(e, &DrawerEntry::clicked, this, [this, index] { entryClicked(index); });
    return e;
}

void DrawerPanel::addDivider()
{
    auto *line = new QFrame(m_scroll->widget());
    line->setProperty("role", QStringLiteral("divider"));
    line->setFixedHeight(1);
    m_entryLayout->addSpacing(6);
    m_entryLayout->addWidget(line);
    m_entryLayout->addSpacing(6);
}

void DrawerPanel::setFooter(QWidget *footer)
{
    footer->setParent(this);
    // Added to the outer layout, not to the scrolled column, so the footer stays in view.
    static_cast<QVBoxLayout *>(layout())->addWidget(footer);
}

// Focuses the first enabled entry from the start index on, without wrapping. With entry 1 of four
// disabled, Down on entry 0 calls focusEntry(1, 1) and lands on 2. If none is found, the focus
// stays where it is. A step of 0 would loop forever on a disabled entry.
void DrawerPanel::focusEntry(int from, int step)
{
    for (int i = from; i >= 0 && i < m_entries.size(); i += step) {
        if (m_entries.at(i)->isEnabled()) {
            m_entries.at(i)->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool DrawerPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *e = qobject_cast<DrawerEntry *>(watched);
    if (e && event->type() == QEvent::KeyPress) {
        const int index = int(m_entries.indexOf(e));
        switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Down:
                focusEntry(index + 1, 1);
                // The key counts as handled even at the end of the list, so it does not reach the
                // scroll area.
                return true;
            case Qt::Key_Up:
                focusEntry(index - 1, -1);
                return true;
            case Qt::Key_Home:
                focusEntry(0, 1);
                return true;
            case Qt::Key_End:
                focusEntry(int(m_entries.size()) - 1, -1);
                return true;
            default:
                break;
        }
    } else if (e && event->type() == QEvent::FocusIn) {
        m_scroll->ensureWidgetVisible(e, 0, 8);
    }
    return QFrame::eventFilter(watched, event);
}

void DrawerPanel::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i)->isSelected() && m_entries.at(i)->isEnabled()) {
            m_entries.at(i)->setFocus(event->reason());
            return;
        }
    }
    // Reached when no entry is both selected and enabled; with no enabled entry at all the panel
    // keeps the focus.
    focusEntry(0, 1);
}

// The line sits on the inner side: x = 0 for a right-hand drawer, x = 299 for a left-hand one at
// 300 px.
void DrawerPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const ThemeColors &c = ThemeColors::current();
    painter.fillRect(rect(), c.surface);
    painter.setPen(c.divider);
    // A hairline on the edge towards the dimmed screen.
    if (m_edge == Qt::RightEdge)
        painter.drawLine(0, 0, 0, height());
    else
        painter.drawLine(width() - 1, 0, width() - 1, height());
    QFrame::paintEvent(event);
}
