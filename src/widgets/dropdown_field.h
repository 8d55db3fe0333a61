#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ElidedComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One choice field of the service entry form: the label above (the list's buddy, so screen readers
// announce it), the drop-down list, and one line below it with the validation message at the left
// and the count of entries at the right, like a text field's counter. Below that line the concrete
// dropdown adds its own buttons. It shows what it is given and reports the user's choice; which
// entry is chosen is kept by the entry controller, not here.
class DropdownField : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        qint64 id = 0;
        QString text;    // plain text, shown as it is (names come from users)
        QColor color;    // invalid: the theme's text colour

        bool operator==(const Item &) const = default;
    };

    DropdownField(const QString &label, QWidget *parent = nullptr);

    // Shows the entries and marks the one with the given id (none, or an id not in the list:
    // nothing marked, the placeholder shows). The list is only rebuilt when the entries changed,
    // so an open list is not disturbed by a rebuild of the screen.
    void setItems(const QList<Item> &items, std::optional<qint64> current);
    std::optional<qint64> currentId() const;

    void setCounterText(const QString &text);
    QString counterText() const;
    // Empty: no message. Shown in the destructive colour under the list.
    void setError(const QString &message);
    QString error() const;
    void setPlaceholder(const QString &text);

    QString label() const;
    ElidedComboBox *comboBox() const { return m_combo; }

signals:
    // The user picked an entry (never emitted for changes made through setItems).
    void chosen(qint64 id);

protected:
    // Room under the message line for the concrete dropdown's buttons.
    QVBoxLayout *extraArea() const { return m_extra; }

    // Passes the user's choice on to the screen (an empty function: nobody is told).
    void forwardChoice(std::function<void(qint64)> onChanged);
    // A button in the colours of saving that offers to add an entry; its icon is drawn in the theme's
    // colour and follows a change of theme. A click calls onClick (an empty function: nothing happens).
    // The caller places it.
    QPushButton *createAddButton(const QString &text, const QString &iconName, std::function<void()> onClick,
                                 QWidget *parent);
    // Shows the entries with their count and validates at once (every rebuild shows the message).
    // Returns the choice as shown: one that is not in the list counts as none.
    std::optional<qint64> showEntries(const QList<Item> &items, std::optional<qint64> auswahl, const QString &counter,
                                      QString (*validate)(std::optional<qint64> auswahl, int itemCount));

    void changeEvent(QEvent *event) override;

private:
    struct AddButton
    {
        QPushButton *button;
        QString iconName;
    };

    void updateToolTip();

    QLabel *m_label;
    ElidedComboBox *m_combo;
    QLabel *m_error;
    QLabel *m_counter;
    QVBoxLayout *m_extra;
    QList<Item> m_items;
    QList<AddButton> m_addButtons;
};
