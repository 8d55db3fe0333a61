#include "widgets/right_drawer.h"

#include <QPainter>

#include "widgets/drawer_entry.h"
#include "widgets/drawer_header.h"
#include "widgets/theme_colors.h"
#include "widgets/ui_helpers.h"

namespace {

// The account picture: the church outline of the program on a round surface.
QPixmap churchBadge(int size, qreal dpr)
{
    const ThemeColors &c = ThemeColors::current();
    const int pixels = qRound(size * dpr);
    QPixmap badge(pixels, pixels);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.surface);
    painter.drawEllipse(QRectF(0, 0, pixels, pixels));
    const int inner = pixels * 4 / 7;
    QPixmap church = QPixmap(QStringLiteral(":/assets/icon/kirche_icon.png"))
                         .scaled(inner, inner, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!church.isNull()) {
        QPainter tint(&church);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(church.rect(), c.primary);
        tint.end();
        painter.drawPixmap((pixels - church.width()) / 2, (pixels - church.height()) / 2, church);
    }
    painter.end();
    badge.setDevicePixelRatio(dpr);
    return badge;
}

}  // namespace

RightDrawer::RightDrawer(int selectedIndex, std::function<void(int)> onChosen, QWidget *parent)
    : DrawerPanel(Qt::RightEdge, parent), m_onChosen(std::move(onChosen))
{
    setObjectName(QStringLiteral("rightDrawer"));
    setAccessibleName(QStringLiteral("Exporte"));
    const qreal dpr = devicePixelRatioF();
    setHeader(new DrawerHeader(
        churchBadge(DrawerHeader::kAccountPictureSize, dpr),
        UIHelpers::roundPicture(QStringLiteral(":/assets/bilder/avatar.jpg"), DrawerHeader::kOtherPictureSize, dpr),
        kAuthorName, kAuthorEmail));

    addEntry(QStringLiteral("Hilfe"), QStringLiteral("person_add"), QStringLiteral("help"), selectedIndex == 0)
        ->setEnabled(false);
    addEntry(QStringLiteral("Export nach Excel"), QStringLiteral("pivot_table"), QStringLiteral("table_chart"),
             selectedIndex == 1);
    addEntry(QStringLiteral("Drucken (Quellfurt)..."), QStringLiteral("pdf"), QStringLiteral("print"),
             selectedIndex == 2);
    addEntry(QStringLiteral("Kalender"), QStringLiteral("calendar"), QStringLiteral("calendar"), selectedIndex == 3);
    addEntry(QStringLiteral("Statistik"), QStringLiteral("bar_chart"), QStringLiteral("bar_chart"), selectedIndex == 4);
}

bool RightDrawer::isEntryEnabled(int index) const
{
    const DrawerEntry *e = entry(index);
    return e && e->isEnabled();
}

void RightDrawer::chooseEntry(int index)
{
    if (!isEntryEnabled(index))
        return;
    if (m_onChosen)
        m_onChosen(index);
}
