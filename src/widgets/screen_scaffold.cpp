#include "widgets/screen_scaffold.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/title_bar.h"

ScreenScaffold::ScreenScaffold(const QString &title, QWidget *parent, int maxWidth) : QWidget(parent)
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
