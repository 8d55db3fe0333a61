/*
 * Builds two joined, checkable buttons in an exclusive group and reports when the user picks the
 * view that is not shown. The enum values serve as button ids, which lets the group's toggle
 * signal be turned straight back into a view. The view given to the constructor stays the
 * reference for the widget's whole life; a checked segment does not change it.
 */
#include "widgets/ansicht_umschalter.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include "widgets/theme_colors.h"

AnsichtUmschalter::AnsichtUmschalter(Ansicht aktuell, QWidget *parent)
    : QWidget(parent), m_gruppe(new QButtonGroup(this)), m_aktuell(aktuell)
{
    setObjectName(QStringLiteral("ansichtUmschalter"));
    setAccessibleName(QStringLiteral("Ansicht"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_gruppe->setExclusive(true);
    const QList<QPair<Ansicht, QString>> segmente{{Liste, QStringLiteral("Liste")},
                                                  {Kalender, QStringLiteral("Kalender")}};
    for (const auto &[ansicht, text] : segmente) {
        auto *button = new QPushButton(text, this);
        // refreshTheme selects the buttons by these names to round the outer corners, so both
        // places must change together.
        button->setObjectName(ansicht == Liste ? QStringLiteral("segmentListe") : QStringLiteral("segmentKalender"));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setAccessibleName(text);
        // The 40 covers the style's horizontal padding of 16 on both sides and leaves 8 over.
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(text) + 40);
        button->setMinimumHeight(36);
        m_gruppe->addButton(button, ansicht);
        row->addWidget(button);
    }
    segment(aktuell)->setChecked(true);
    connect(m_gruppe, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A switch toggles two buttons, and the one being unchecked is skipped here. Opened with
        // Liste, checking Kalender emits; going back to Liste emits nothing, because m_aktuell is
        // still Liste.
        if (checked && id != m_aktuell)
            emit gewaehlt(static_cast<Ansicht>(id));
    });
    refreshTheme();
}

QPushButton *AnsichtUmschalter::segment(Ansicht ansicht) const
{
    return qobject_cast<QPushButton *>(m_gruppe->button(ansicht));
}

void AnsichtUmschalter::refreshTheme()
{
    const ThemeColors &c = ThemeColors::current();
    // The colours are written into the style text, so this must run again after a theme change.
    // The right segment has no left border, which keeps the shared edge a single line.
    setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                                 "padding: 4px 16px; font-weight: 500; }"
                                 "QPushButton#segmentListe { border-top-left-radius: 18px; "
                                 "border-bottom-left-radius: 18px; }"
                                 "QPushButton#segmentKalender { border-top-right-radius: 18px; "
                                 "border-bottom-right-radius: 18px; border-left: none; }"
                                 "QPushButton:checked { background: %3; color: %4; font-weight: 600; }"
                                 "QPushButton:focus { border: 2px solid %4; }")
                      .arg(c.text.name(), c.divider.name(), c.tint.name(), c.primary.name()));
}
