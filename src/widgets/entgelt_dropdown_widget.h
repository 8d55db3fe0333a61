#pragma once

#include <QColor>
#include <QList>
#include <functional>
#include <optional>

#include "controllers/drop_down_entgelte.h"
#include "widgets/dropdown_field.h"

class QLabel;
class QPushButton;
class QToolButton;
struct ThemeColors;

// The pay-table choice of the service entry form ("Vergütungstabelle"): entries read
// "gruppe | artDesDienstes" in the colour of their pay group. While no entry is chosen it offers
// "Zufügen" oder "Import" of the ready-made pay table, and an information icon that explains both.
class EntgeltDropdownWidget : public DropdownField
{
    Q_OBJECT
public:
    EntgeltDropdownWidget(std::function<void(qint64)> onChanged, std::function<void()> onAdd,
                          std::function<void()> onImport, QWidget *parent = nullptr);

    void setData(std::optional<qint64> auswahl, const QList<DropDownEntgelte> &items);
    static QString validate(std::optional<qint64> auswahl, int itemCount);
    static QString counterTextFor(int itemCount);
    static QString itemText(const DropDownEntgelte &item);

    // The text colour of a pay group in the given theme: the group's own colour, darkened on the light
    // surface and lightened on the dark one in the same hue until it reads (contrast of at least
    // 4.5 : 1). Invalid for a group without a colour.
    static QColor groupColor(const QString &gruppe, const ThemeColors &theme);
    // A group colour as it is shown as text on the given theme's surface (see groupColor).
    static QColor readableColor(const QColor &own, const ThemeColors &theme);
    // Contrast ratio of two colours (1 to 21).
    static double contrast(const QColor &a, const QColor &b);
    // The explanation in the information bubble (fixed program text).
    static QString infoText(const ThemeColors &theme);

    QWidget *addRow() const { return m_row; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *importButton() const { return m_import; }
    QToolButton *infoButton() const { return m_info; }
    void showInfo();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshIcons();

    QWidget *m_row;
    QPushButton *m_add;
    QLabel *m_oder;
    QPushButton *m_import;
    QToolButton *m_info;
};
