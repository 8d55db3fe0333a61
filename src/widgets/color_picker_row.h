#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

// A row of colour circles (36 px, 8 px apart, wrapping onto further rows) of which one may be the
// chosen colour: that circle has a strong border and a check mark. The row keeps no choice of its
// own: a change of a circle's state (a click, Space or a screen reader's toggle action) reports the
// circle's colour, and the owner hands the new choice back with setSelected. Keyboard: Tab reaches
// the row at the chosen (else the first) circle, the arrow keys move between circles.
class ColorPickerRow : public QWidget
{
    Q_OBJECT
public:
    struct Swatch
    {
        QColor color;
        QString name;  // what a screen reader says, e.g. "Hellblau"
    };

    static constexpr int kCircle = 36;
    static constexpr int kGap = 8;

    // The palettes of the pay-table form.
    static const QList<Swatch> &backgroundPalette();
    static const QList<Swatch> &textPalette();

    ColorPickerRow(const QList<Swatch> &colors, std::optional<QColor> selected,
                   std::function<void(const QColor &)> onChosen, QWidget *parent = nullptr);

    void setSelected(std::optional<QColor> selected);
    std::optional<QColor> selected() const { return m_selected; }
    // True when a colour is chosen and its 32-bit ARGB value equals that of the circle's colour.
    static bool isSelected(const QColor &circle, const std::optional<QColor> &selected);
    // Black on light colours, white on dark ones (relative luminance above 0.5 counts as light).
    static QColor checkMarkColor(const QColor &circle);

    QList<QAbstractButton *> circles() const { return m_circles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(int width);
    void moveFocus(QAbstractButton *from, int step);
    void updateTabStop();
    int perRow(int width) const;

    QList<Swatch> m_colors;
    QList<QAbstractButton *> m_circles;
    std::optional<QColor> m_selected;
    std::function<void(const QColor &)> m_onChosen;
    bool m_settingSelection = false;  // the circles' marks follow setSelected, not the user
};
