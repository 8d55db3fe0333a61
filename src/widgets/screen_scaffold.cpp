#include "widgets/screen_scaffold.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "widgets/title_bar.h"

ScreenScaffold::ScreenScaffold(const QString &title, QWidget *parent, int maxWidth)
    : QWidget(parent), m_maxWidth(maxWidth)
{
    setObjectName(QStringLiteral("screen"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new TitleBar(title, this);
    layout->addWidget(m_titleBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("screenScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page scrolls to whatever field Tab reaches; as a stop of its own it would show no focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("screenContent"));
    auto *row = new QHBoxLayout(canvas);
    row->setContentsMargins(16, 16, 16, 16);
    m_column = new QWidget(canvas);
    m_column->setMaximumWidth(maxWidth);
    m_content = new QVBoxLayout(m_column);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(8);
    row->addStretch(1);
    row->addWidget(m_column, 100);
    row->addStretch(1);
    m_scroll->setWidget(canvas);
    layout->addWidget(m_scroll, 1);
}

QWidget *ScreenScaffold::footer()
{
    if (m_footer)
        return m_footer;
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("screenFooter"));
    m_footer->setAttribute(Qt::WA_StyledBackground, true);
    auto *outer = new QVBoxLayout(m_footer);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // A line above the band while the column scrolls beneath it.
    auto *line = new QFrame(m_footer);
    line->setProperty("role", QStringLiteral("divider"));
    line->setVisible(false);
    outer->addWidget(line);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 16, 16);
    auto *column = new QWidget(m_footer);
    column->setMaximumWidth(m_maxWidth);
    m_footerContent = new QVBoxLayout(column);
    m_footerContent->setContentsMargins(0, 0, 0, 0);
    m_footerContent->setSpacing(16);
    row->addStretch(1);
    row->addWidget(column, 100);
    row->addStretch(1);
    outer->addLayout(row);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, line,
            [line](int, int max) { line->setVisible(max > 0); });
    static_cast<QVBoxLayout *>(layout())->addWidget(m_footer);
    return m_footer;
}

QVBoxLayout *ScreenScaffold::footerContent()
{
    footer();
    return m_footerContent;
}
