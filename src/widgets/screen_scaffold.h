#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;
class TitleBar;

// The frame of a screen: title bar on top, below it a scrolling single column of at most
// maxWidth pixels, centred on wide windows, with 16 px around the content.
class ScreenScaffold : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenScaffold(const QString &title, QWidget *parent = nullptr, int maxWidth = 640);

    TitleBar *titleBar() const { return m_titleBar; }
    QVBoxLayout *content() const { return m_content; }
    QWidget *contentWidget() const { return m_column; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // A band below the scrolling column, as wide as the column, for the screen's main buttons: they
    // stay in view however short the window is. Made on first use.
    QWidget *footer();
    QVBoxLayout *footerContent();

private:
    TitleBar *m_titleBar;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QVBoxLayout *m_content;
    int m_maxWidth;
    QWidget *m_footer = nullptr;
    QVBoxLayout *m_footerContent = nullptr;
};
