/*
 * Opens an explanation bubble on a click and prepares text for it. The richText functions turn
 * plain text into escaped HTML that can be given to the constructor. openBubble closes a bubble
 * that is still open, places the new one according to m_placement and passes its link signal on.
 */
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
    const auto lines = [](const QString &text) {
        // Escaping comes first; done afterwards it would turn the inserted <br> into visible text.
        return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    if (linkUrl.isEmpty())
        return QStringLiteral("<div style=\"white-space: pre-wrap;\">%1</div>").arg(lines(plain));
    // The link stands right after the text of the last line ("Weitere Infos unter: "), in the same
    // block, and that line is never broken: the address never stands alone on a line.
    const qsizetype lastBreak = plain.lastIndexOf(QLatin1Char('\n'));
    // "A\nB: " is split at index 1: "A" goes into a block that may wrap, "B: " into the unbroken
    // block with the link. The line break itself is dropped because a new div starts a new line
    // anyway. Without a break lastBreak is -1, the head is empty and mid(0) takes the whole text.
    const QString head =
        lastBreak < 0
            ? QString()
            : QStringLiteral("<div style=\"white-space: pre-wrap;\">%1</div>").arg(lines(plain.left(lastBreak)));
    const QString url = linkUrl.toHtmlEscaped();
    // Both values go into one arg call, which replaces them in a single pass. With chained calls a
    // "%1" in the text or a "%20" in the address could be taken for a placeholder.
    return head + QStringLiteral("<div style=\"white-space: pre;\">%1<a href=\"%2\">%2</a></div>")
                      .arg(lines(plain.mid(lastBreak + 1)), url);
}

InfoBubble *InfoButton::openBubble()
{
    // The QPointer becomes null once a closed bubble is deleted, so this never reaches a dead one.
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
    // The icon's pixmap has its colour drawn in and does not follow the theme by itself.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        refreshIcon();
}

void InfoButton::refreshIcon()
{
    setIcon(Icons::icon(QStringLiteral("info"), ThemeColors::current().primary));
}
