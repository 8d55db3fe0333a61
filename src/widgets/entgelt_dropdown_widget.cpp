/*
 * Turns pay-table records into coloured items for the base field and shows a row of extra buttons
 * while nothing is chosen. The data path is setData: it builds text and colour for each record,
 * lets showEntries fill the list and validate, and uses the returned choice to show or hide the
 * row. User actions leave through the three functions given to the constructor. Colours depend on
 * the theme, so icons are redrawn on a theme change, while entry colours are worked out anew with
 * each setData.
 */
#include "widgets/entgelt_dropdown_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "vars_und_consts.h"
#include "widgets/icons.h"
#include "widgets/info_bubble.h"
#include "widgets/theme_colors.h"

namespace {

// Escaping comes first; the other way round, the inserted line break tags would be escaped too and
// appear as text.
QString htmlLines(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

}  // namespace

EntgeltDropdownWidget::EntgeltDropdownWidget(std::function<void(qint64)> onChanged, std::function<void()> onAdd,
                                             std::function<void()> onImport, QWidget *parent)
    : DropdownField(QStringLiteral("Vergütungstabelle"), parent)
{
    setObjectName(QStringLiteral("entgeltDropdown"));
    setPlaceholder(QStringLiteral("Keine Vergütung ausgewählt"));

    m_row = new QWidget(this);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_add = createAddButton(QStringLiteral("Zufügen"), QStringLiteral("plus"), std::move(onAdd), m_row);
    m_oder = new QLabel(QStringLiteral("oder"), m_row);
    m_oder->setTextFormat(Qt::PlainText);
    m_import = new QPushButton(QStringLiteral("Import"), m_row);
    m_import->setAccessibleDescription(QStringLiteral("Fügt die vorgefertigte Vergütungstabelle hinzu"));
    m_info = new QToolButton(m_row);
    m_info->setIconSize(QSize(24, 24));
    m_info->setAccessibleName(QStringLiteral("Information zu Pauschalvergütungen"));
    m_info->setToolTip(QStringLiteral("Information zu Pauschalvergütungen"));
    m_info->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(m_add);
    row->addWidget(m_oder);
    row->addWidget(m_import);
    row->addStretch(1);
    row->addWidget(m_info);
    // Hidden until the first setData decides whether a choice exists.
    m_row->hide();
    extraArea()->addWidget(m_row);
    // Needs the information button, so it has to follow its creation. The icon of the add button
    // is already set by createAddButton.
    refreshIcons();

    // An empty function is allowed and makes the click do nothing, as with the add button.
    connect(m_import, &QPushButton::clicked, this, [onImport] {
        if (onImport)
            onImport();
    });
    connect(m_info, &QToolButton::clicked, this, &EntgeltDropdownWidget::showInfo);
    forwardChoice(std::move(onChanged));
}

// An empty result means no message. Without a choice the count picks the text: 0 entries give
// "Keine Vergütung definiert", 3 entries give "Keine Vergütung ausgewählt".
QString EntgeltDropdownWidget::validate(std::optional<qint64> auswahl, int itemCount)
{
    if (auswahl)
        return QString();
    return itemCount == 0 ? QStringLiteral("Keine Vergütung definiert") : QStringLiteral("Keine Vergütung ausgewählt");
}

QString EntgeltDropdownWidget::counterTextFor(int itemCount)
{
    return QStringLiteral("∑ %1 Pauschalvergütung").arg(itemCount);
}

// Group "A" with service "Taufe" reads "A | Taufe".
QString EntgeltDropdownWidget::itemText(const DropDownEntgelte &item)
{
    return item.gruppe + QStringLiteral(" | ") + item.artDesDienstes;
}

double EntgeltDropdownWidget::contrast(const QColor &a, const QColor &b)
{
    return ThemeColors::contrast(a, b);
}

QColor EntgeltDropdownWidget::groupColor(const QString &gruppe, const ThemeColors &theme)
{
    const std::optional<QColor> own = setEntgeltgruppeStyle(gruppe);
    // The invalid colour makes setItems leave out the row's foreground, so the combo box falls
    // back to the theme's text colour.
    if (!own)
        return QColor();
    return readableColor(*own, theme);
}

QColor EntgeltDropdownWidget::readableColor(const QColor &own, const ThemeColors &theme)
{
    // Orange and amber are too light on white, purple and brown too dark on the dark surface: each
    // group keeps its hue and reads as well as body text has to.
    return ThemeColors::readableOn(own, theme.surface);
}

// Builds rich text from plain parts, each escaped before it is inserted. The example keeps its
// bare line breaks because it stands in a pre block, where they count; the other parts need
// htmlLines. The five values go into one arg call, which fills all places in a single pass, so a
// percent sign in a part could not be taken for a place marker.
QString EntgeltDropdownWidget::infoText(const ThemeColors &theme)
{
    const QString heading = QStringLiteral("Pauschalvergütungen\n");
    const QString intro = QStringLiteral(
        "Entweder einen selbstdefinierten Eintrag hinzufügen:\nEs öffnet sich eine Eingabemaske, in der dann die Daten "
        "eingegeben werden können\n\noder:\nman importiert vorgefertigte Datensätze, welche dann in etwa wie folgt "
        "aussehen:\n");
    const QString beispiel = QStringLiteral(
        "A | Hauptgottesdienst mit Taufe, 3,0h\n..| .\nC | Predigtgottesdienst, 2,0h\n..| ...\nI | "
        "Instrumentalchorprobe 90Min., 2,5h\nV | Vokalchorprobe 90Min., 3,0h\n..| ...\n");
    const QString schluss = QStringLiteral(
        "\netc.\n\nDiese Importmöglichkeit besteht solange keinerlei Pauschalvergütung angelegt ist bzw besteht!😎");
    // The heading in the theme's green (readable in both themes), the example in a small fixed font.
    return QStringLiteral(
               "<span style=\"color:%1; font-size:20px;\">%2</span>%3"
               "<pre style=\"font-family:'DejaVu Sans Mono','Consolas','Courier New',monospace; "
               "font-size:9pt; margin:0;\">%4</pre>%5")
        .arg(theme.save.name(), htmlLines(heading), htmlLines(intro), beispiel.toHtmlEscaped(), htmlLines(schluss));
}

void EntgeltDropdownWidget::setData(std::optional<qint64> auswahl, const QList<DropDownEntgelte> &items)
{
    // Each colour is fitted to the theme in use now. After a theme change the next call yields
    // other colours, the items differ from the stored ones and setItems rebuilds the list.
    const ThemeColors &theme = ThemeColors::current();
    QList<Item> shown;
    shown.reserve(items.size());
    for (const DropDownEntgelte &e : items)
        shown.append(Item{e.id, itemText(e), groupColor(e.gruppe, theme)});
    const std::optional<qint64> value =
        showEntries(shown, auswahl, counterTextFor(int(items.size())), &EntgeltDropdownWidget::validate);
    // Uses the choice as shown, not the one passed in: if the wanted id is no longer among the
    // items, the row appears together with the message.
    m_row->setVisible(!value);
}

void EntgeltDropdownWidget::showInfo()
{
    // The text is built at each call, so its heading colour fits the theme in use at that time.
    InfoBubble::showLeftOf(m_info, infoText(ThemeColors::current()), QStringLiteral("Pauschalvergütungen"));
}

void EntgeltDropdownWidget::refreshIcons()
{
    m_info->setIcon(Icons::icon(QStringLiteral("info"), ThemeColors::current().primary));
}

void EntgeltDropdownWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcons();
    // The base class redraws the add button's icon, which refreshIcons leaves alone, so both steps
    // are needed for the row to follow the theme.
    DropdownField::changeEvent(event);
}
