#include "widgets/info_button.h"

#include <QEvent>

#include "widgets/icons.h"
#include "widgets/info_bubble.h"
#include "widgets/theme_colors.h"

InfoButton::InfoButton(const QString &accessibleName, const QString &fixedRichText, Placement placement,
                       QWidget *parent)
    : QToolButton(parent), m_text(fixedRichText), m_placement(placement)
{
    setIconSize(QSize(24, 24));
    setAccessibleName(accessibleName);
    setToolTip(accessibleName.toHtmlEscaped());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, &InfoButton::openBubble);
    refreshIcon();
}

QString InfoButton::richText(const QString &plain)
{
    return richText(plain, QString());
}

QString InfoButton::richText(const QString &plain, const QString &linkUrl)
{
    // The link goes inside the text's block: after it, it would stand on a line of its own.
    QString link;
    if (!linkUrl.isEmpty()) {
        const QString url = linkUrl.toHtmlEscaped();
        link = QStringLiteral("<a href=\"%1\">%1</a>").arg(url);
    }
    return QStringLiteral("<div style=\"white-space: pre-wrap;\">%1%2</div>")
        .arg(plain.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")), link);
}

InfoBubble *InfoButton::openBubble()
{
    if (m_bubble)
        m_bubble->close();
    m_bubble = m_placement == Placement::Below ? InfoBubble::showBelow(this, m_text, accessibleName())
                                               : InfoBubble::showLeftOf(this, m_text, accessibleName());
    connect(m_bubble, &InfoBubble::linkActivated, this, &InfoButton::linkActivated);
    return m_bubble;
}

void InfoButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        refreshIcon();
}

void InfoButton::refreshIcon()
{
    setIcon(Icons::icon(QStringLiteral("info"), ThemeColors::current().primary));
}
