#pragma once

#include <QAbstractButton>
#include <QString>

// One entry of a navigation drawer: an icon and a label on a 48 px high band. The selected entry
// lies on a tinted rounded band with its selected icon; a disabled entry is greyed and cannot be
// chosen. Space, Enter and Return choose a focused entry.
class DrawerEntry : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kHeight = 48;

    // iconName / selectedIconName: outline icons of assets/icon (selectedIconName may be empty).
    DrawerEntry(const QString &label, const QString &iconName, const QString &selectedIconName, bool selected,
                QWidget *parent = nullptr);

    // A picture of the assets instead of an outline icon; transparent outline pictures are
    // tinted like the icons, so they follow the theme.
    void setPicture(const QString &resource);

    bool isSelected() const { return m_selected; }
    // A disabled entry is never drawn or announced as the selected one: it cannot be where the user is.
    bool isShownSelected() const { return m_selected && isEnabled(); }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPixmap iconPixmap(const QColor &color) const;
    void updateDescription();

    QString m_iconName;
    QString m_selectedIconName;
    QString m_picture;
    bool m_selected;
};
