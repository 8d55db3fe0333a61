/*
 * Builds a horizontal bar whose layout starts with a hidden back arrow and a stretching title;
 * buttons and widgets added later line up behind them. Each icon button is remembered together
 * with its icon name, so changeEvent() can fetch the icons again when the palette or style
 * changes. An optional picture is drawn in paintEvent(), behind the child widgets.
 */
#include "widgets/title_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "widgets/help_dialog.h"
#include "widgets/icons.h"

TitleBar::TitleBar(const QString &title, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("titleBar"));
    setMinimumHeight(56);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 4, 8, 4);
    m_layout->setSpacing(4);
    m_back = new QToolButton(this);
    m_back->setIcon(Icons::icon(QStringLiteral("back")));
    // The arrow is listed by hand because it is not made by addIconButton(); without the entry it
    // would keep its old icon after a theme change.
    m_icons.append({m_back, QStringLiteral("back")});
    m_back->setIconSize(QSize(24, 24));
    m_back->setAccessibleName(QStringLiteral("Zurück"));
    m_back->setToolTip(QStringLiteral("Zurück"));
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &TitleBar::backRequested);
    m_layout->addWidget(m_back);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("titleBarTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAccessibleName(title);
    m_layout->addSpacing(8);
    // The stretch factor 1 gives the title all spare width, which pushes widgets added later to
    // the right edge.
    m_layout->addWidget(m_title, 1);
}

void TitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

QString TitleBar::title() const
{
    return m_title->text();
}

void TitleBar::setBackVisible(bool visible)
{
    m_back->setVisible(visible);
}

QToolButton *TitleBar::addIconButton(const QString &iconName, const QString &accessibleName, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setIcon(Icons::icon(iconName));
    // The list holds a plain pointer that changeEvent() uses later, so the button has to live as
    // long as the bar, which is its parent.
    m_icons.append({button, iconName});
    button->setIconSize(QSize(24, 24));
    button->setAccessibleName(accessibleName);
    button->setToolTip(toolTip.isEmpty() ? accessibleName : toolTip);
    button->setFocusPolicy(Qt::StrongFocus);
    m_layout->addWidget(button);
    return button;
}

QToolButton *TitleBar::addHelpButton(QWidget *screen, const QString &topic)
{
    QToolButton *help = addIconButton(QStringLiteral("help"), QStringLiteral("Hilfe"), QStringLiteral("Hilfe"));
    help->setObjectName(QStringLiteral("helpButton"));
    // With the screen as context object the connection ends when the screen is destroyed, so the
    // lambda never runs with a dangling pointer.
    connect(help, &QToolButton::clicked, screen, [screen, topic] { HelpDialog::show(screen, topic); });
    return help;
}

QToolButton *TitleBar::addLeadingIconButton(const QString &iconName, const QString &accessibleName)
{
    QToolButton *button = addIconButton(iconName, accessibleName);
    m_layout->removeWidget(button);
    // addIconButton() has put the button at the right end; here it moves to the place right after
    // the back arrow. A second leading button therefore lands to the left of the first.
    m_layout->insertWidget(m_layout->indexOf(m_back) + 1, button);
    return button;
}

void TitleBar::addTrailingWidget(QWidget *widget)
{
    m_layout->addWidget(widget);
}

void TitleBar::setBackgroundPicture(const QString &resourcePath)
{
    m_picture = resourcePath;
    update();
}

void TitleBar::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        for (const auto &[button, name] : std::as_const(m_icons))
            button->setIcon(Icons::icon(name));
    }
}

void TitleBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_picture.isEmpty())
        return;
    const QPixmap pm(m_picture);
    if (pm.isNull())
        return;
    QPainter painter(this);
    // The picture covers the bar and its overhang is cut off evenly: 1600 x 400 on a bar of 800 x
    // 56 becomes 800 x 200, drawn at y = (56 - 200) / 2 = -72.
    const QPixmap scaled = pm.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}
