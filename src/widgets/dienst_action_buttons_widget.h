#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

// The buttons under the entry form: "Zurücksetzen" and the green "Speichern" side by side, and
// below them the wide button with the number of recorded services that opens their list.
class DienstActionButtonsWidget : public QWidget
{
    Q_OBJECT
public:
    DienstActionButtonsWidget(std::function<void()> onReset, std::function<void()> onSave,
                              std::function<void()> onList, QWidget *parent = nullptr);

    void setDiensteCount(int count);
    // "1 Diensteinsatz verwalten.", otherwise (0 too) "n Diensteinsätze verwalten.".
    static QString countText(int count);

    QPushButton *resetButton() const { return m_reset; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *listButton() const { return m_list; }

private:
    QPushButton *m_reset;
    QPushButton *m_save;
    QPushButton *m_list;
};
