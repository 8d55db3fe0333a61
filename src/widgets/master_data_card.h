#pragma once

#include <QColor>
#include <QFrame>
#include <QStringList>

class QCheckBox;
class QLabel;
class QToolButton;

// One musician, employer or pay entry in its list: the title, lines below it, and at the right the
// check box "Default", an edit and a delete button. The texts are the user's own and shown as plain
// text; long names wrap. A card may have colours of its own (the pay table's): then it keeps them in
// both themes and draws its buttons to match.
class MasterDataCard : public QFrame
{
    Q_OBJECT
public:
    MasterDataCard(const QString &title, const QStringList &lines, bool isDefault, QWidget *parent = nullptr);

    // The card's own background and text colour (title and lines); invalid colours: the theme's.
    void setColors(const QColor &background, const QColor &text);

    QString title() const { return m_titleText; }
    QStringList lines() const { return m_lineTexts; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *linesLabel() const { return m_lines; }
    QCheckBox *defaultBox() const { return m_default; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    QColor backgroundColor() const { return m_background; }
    QColor textColor() const { return m_text; }

    // A text as it is shown: words longer than a line may be broken anywhere.
    static QString breakable(const QString &text);

signals:
    // The user ticked (true) or unticked (false) the box; the box shows the stored mark again once
    // the list is refreshed.
    void defaultToggled(bool on);
    void editRequested();
    void deleteRequested();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLook();
    void applyBoxPalette();

    QString m_titleText;
    QStringList m_lineTexts;
    QLabel *m_title;
    QLabel *m_lines;
    QCheckBox *m_default;
    QToolButton *m_edit;
    QToolButton *m_delete;
    QColor m_background;
    QColor m_text;
    bool m_applying = false;
    bool m_settingBox = false;
};
