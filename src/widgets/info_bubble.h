#pragma once

#include <QFrame>

class QLabel;

// A small bubble with an explanation, opened beside an information icon. It stays until the user
// clicks outside it or presses Escape. Its text is the program's own fixed rich text; nothing a
// user typed may ever be handed to it. A link in it is not opened by the bubble itself: it reports
// the link, and the caller opens it through the platform's link launcher.
class InfoBubble : public QFrame
{
    Q_OBJECT
public:
    InfoBubble(const QString &fixedRichText, const QString &accessibleName, QWidget *anchor);

    // Opens a bubble to the left of the anchor (kept on the anchor's screen); it deletes itself
    // when it closes.
    static InfoBubble *showLeftOf(QWidget *anchor, const QString &fixedRichText, const QString &accessibleName);
    // The same, below the anchor.
    static InfoBubble *showBelow(QWidget *anchor, const QString &fixedRichText, const QString &accessibleName);

    QString text() const;
    QLabel *label() const { return m_label; }

signals:
    void linkActivated(const QString &link);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static InfoBubble *open(QWidget *anchor, const QString &fixedRichText, const QString &accessibleName, bool below);

    QLabel *m_label;
};
