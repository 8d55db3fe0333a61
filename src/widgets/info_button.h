#pragma once

#include <QPointer>
#include <QToolButton>

#include "widgets/info_bubble.h"

// The information icon beside a field or in a title bar: a click opens a bubble with the program's
// own explanation (fixed rich text) to the left of or below the icon. A link in the bubble is
// reported, so that the screen opens it through the platform's link launcher.
class InfoButton : public QToolButton
{
    Q_OBJECT
public:
    enum class Placement
    {
        Left,
        Below
    };

    InfoButton(const QString &accessibleName, const QString &fixedRichText, Placement placement,
               QWidget *parent = nullptr);

    // Plain text as the bubble's rich text: escaped, line breaks and blanks kept.
    static QString richText(const QString &plain);
    // The same, with a link to the address at the end of the last line (after "Weitere Infos unter: ").
    static QString richText(const QString &plain, const QString &linkUrl);

    // Opens the bubble (as a click does) and returns it.
    InfoBubble *openBubble();
    // The bubble on screen, while it is open.
    InfoBubble *bubble() const { return m_bubble; }

signals:
    void linkActivated(const QString &link);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshIcon();

    QString m_text;
    Placement m_placement;
    QPointer<InfoBubble> m_bubble;
};
