#pragma once

#include <QColor>
#include <QLabel>
#include <functional>

struct ThemeColors;

// A large outline icon of the wizard's pages (lock, piano, check mark), drawn anew in the theme's
// colours whenever the theme changes.
class SetupIconLabel : public QLabel
{
    Q_OBJECT
public:
    using ColorOf = std::function<QColor(const ThemeColors &)>;

    SetupIconLabel(const QString &iconName, ColorOf colorOf, int size, const QString &accessibleName,
                   QWidget *parent = nullptr);

    QString iconName() const { return m_iconName; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QString m_iconName;
    ColorOf m_colorOf;
    int m_size;
};
