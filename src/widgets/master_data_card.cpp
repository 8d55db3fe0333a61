#include "widgets/master_data_card.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

namespace {

// A word longer than this would push the card wider than its column.
constexpr int kLongestUnbrokenWord = 24;

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setMinimumWidth(1);
    return label;
}

QToolButton *iconButton(const QString &name, const QString &description, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIconSize(QSize(24, 24));
    button->setAccessibleName(name);
    button->setAccessibleDescription(description);
    button->setToolTip(name);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A card of its own colours is drawn as on the light theme when its background is light, else as on
// the dark one: its colours were chosen for that.
ThemeColors lookOn(const QColor &background)
{
    return ThemeColors::relativeLuminance(background) > 0.4 ? ThemeColors::light() : ThemeColors::darkTheme();
}

}  // namespace

MasterDataCard::MasterDataCard(const QString &title, const QStringList &lines, bool isDefault, QWidget *parent)
    : QFrame(parent), m_titleText(title), m_lineTexts(lines)
{
    setObjectName(QStringLiteral("masterDataCard"));
    setProperty("role", QStringLiteral("card"));
    setAttribute(Qt::WA_StyledBackground, true);
    setAccessibleName(title);
    setAccessibleDescription(lines.join(QLatin1Char('\n')));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 8, 12);
    row->setSpacing(4);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = plainLabel(this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_title->setText(breakable(title));
    m_lines = plainLabel(this);
    m_lines->setObjectName(QStringLiteral("cardLines"));
    m_lines->setText(breakable(lines.join(QLatin1Char('\n'))));
    m_lines->setVisible(!lines.isEmpty());
    texts->addWidget(m_title);
    texts->addWidget(m_lines);
    row->addLayout(texts, 1);

    // Each action names what it does; its description names the card it acts on.
    m_default = new QCheckBox(this);
    m_default->setAccessibleName(QStringLiteral("Default"));
    m_default->setAccessibleDescription(title);
    m_default->setToolTip(QStringLiteral("Default"));
    m_default->setChecked(isDefault);
    m_edit = iconButton(QStringLiteral("Bearbeiten"), title, this);
    m_delete = iconButton(QStringLiteral("Löschen"), title, this);
    row->addWidget(m_default, 0, Qt::AlignVCenter);
    row->addWidget(m_edit, 0, Qt::AlignVCenter);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);

    m_default->installEventFilter(this);
    // The box's state decides, however it changed: a click, Space, or a screen reader's toggle action.
    connect(m_default, &QCheckBox::toggled, this, &MasterDataCard::defaultToggled);
    connect(m_edit, &QToolButton::clicked, this, &MasterDataCard::editRequested);
    connect(m_delete, &QToolButton::clicked, this, &MasterDataCard::deleteRequested);
    applyLook();
}

QString MasterDataCard::breakable(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    int run = 0;
    for (const QChar ch : text) {
        if (ch.isSpace()) {
            run = 0;
        } else if (++run > kLongestUnbrokenWord) {
            // A zero-width space: a place where the line may break, invisible otherwise.
            shown.append(QChar(0x200B));
            run = 1;
        }
        shown.append(ch);
    }
    return shown;
}

void MasterDataCard::setColors(const QColor &background, const QColor &text)
{
    m_background = background;
    m_text = text;
    applyLook();
}

void MasterDataCard::applyBoxPalette()
{
    if (!m_background.isValid()) {
        m_default->setPalette(QPalette());
        return;
    }
    // The check box's square follows the card's colours, not the theme's (its tick colour comes
    // with the card's sheet).
    QPalette p = m_default->palette();
    p.setColor(QPalette::Base, lookOn(m_background).surface);
    p.setColor(QPalette::Window, m_background);
    m_settingBox = true;
    m_default->setPalette(p);
    m_settingBox = false;
}

bool MasterDataCard::eventFilter(QObject *watched, QEvent *event)
{
    // The theme's style sheet hands the box the theme's palette again whenever it polishes it (also
    // after the card has set its own), which on the dark theme would draw an unticked box as a dark
    // square on a light card: the card's colours are put back.
    if (watched == m_default && event->type() == QEvent::PaletteChange && m_background.isValid() && !m_settingBox &&
        m_default->palette().color(QPalette::Base) != lookOn(m_background).surface)
        applyBoxPalette();
    return QFrame::eventFilter(watched, event);
}

void MasterDataCard::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (!m_applying && (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange))
        applyLook();
}

void MasterDataCard::applyLook()
{
    m_applying = true;
    const ThemeColors &theme = ThemeColors::current();
    const bool own = m_background.isValid();
    const ThemeColors look = own ? lookOn(m_background) : theme;
    // A colour of the card's own (a pay group's orange or amber) may be too light for its background:
    // it is drawn in the same hue just dark (or light) enough to read.
    const QColor drawnText = ThemeColors::readableOn(m_text, own ? m_background : theme.surface);
    const QColor titleColor = m_text.isValid() ? drawnText : look.text;
    const QColor linesColor = m_text.isValid() ? drawnText : look.secondaryText;

    // One sheet for the card and its texts: a label's own sheet does not always follow a change.
    QString sheet = QStringLiteral(
                        "QLabel#cardTitle { color: %1; font-weight: 600; } QLabel#cardLines { color: %2; } "
                        "QCheckBox::indicator { width: 20px; height: 20px; }")
                        .arg(titleColor.name(QColor::HexArgb), linesColor.name(QColor::HexArgb));
    if (own) {
        // The tick takes the text colour of the sheets, so it is set here for the card's surface.
        sheet += QStringLiteral(" QFrame#masterDataCard { background: %1; } QCheckBox { color: %2; }")
                     .arg(m_background.name(), look.text.name());
    }
    setStyleSheet(sheet);
    applyBoxPalette();
    m_edit->setIcon(Icons::icon(QStringLiteral("edit"), own ? titleColor : look.text));
    m_delete->setIcon(Icons::icon(QStringLiteral("delete"), look.destructive));
    m_applying = false;
}
