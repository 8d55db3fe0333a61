#pragma once

#include <QPushButton>

// A full-width coloured button of the wizard (green, blue, orange, teal), with an optional icon in
// the colour of its text. Colours follow the theme; the dark theme uses the lighter tints with
// black text so that every label stays readable.
class SetupTintedButton : public QPushButton
{
    Q_OBJECT
public:
    enum class Tint
    {
        Save,
        Primary,
        Orange,
        Teal
    };

    SetupTintedButton(const QString &text, Tint tint, QWidget *parent = nullptr, const QString &iconName = QString());

    Tint tint() const { return m_tint; }
    // Background and text colour of the tint in the current theme.
    QColor background() const;
    QColor foreground() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    Tint m_tint;
    QString m_iconName;
    bool m_applying = false;
};
