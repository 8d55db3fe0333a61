/*
 * Builds the head of a drawer once from its pictures and texts, then re-cuts the two text lines
 * whenever the size changes. m_name and m_email hold the full texts, while the labels show
 * shortened copies. elide() starts from the full texts each time, so a wider drawer brings the cut
 * letters back.
 */
#include "widgets/drawer_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "widgets/theme_colors.h"
#include "widgets/ui_helpers.h"

namespace {

// The picture is not scaled or clipped to a circle here, so it has to arrive in its final size and
// shape.
QLabel *pictureLabel(const QPixmap &picture, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(picture);
    label->setScaledContents(false);
    return label;
}

}  // namespace

DrawerHeader::DrawerHeader(const QPixmap &accountPicture, const QPixmap &otherPicture, const QString &name,
                           const QString &email, QWidget *parent)
    : QWidget(parent), m_name(name), m_email(email)
{
    setObjectName(QStringLiteral("drawerHeader"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(2);

    auto *pictures = new QHBoxLayout;
    pictures->setContentsMargins(0, 0, 0, 0);
    m_accountPicture = pictureLabel(accountPicture, kAccountPictureSize, this);
    m_accountPicture->setAccessibleName(QStringLiteral("Kontobild"));
    pictures->addWidget(m_accountPicture, 0, Qt::AlignLeft | Qt::AlignTop);
    pictures->addStretch(1);
    // Without a second picture m_otherPicture stays null, and otherPictureLabel() returns null to
    // its callers.
    if (!otherPicture.isNull()) {
        m_otherPicture = pictureLabel(otherPicture, kOtherPictureSize, this);
        m_otherPicture->setAccessibleName(QStringLiteral("Weitere Konten"));
        pictures->addWidget(m_otherPicture, 0, Qt::AlignRight | Qt::AlignTop);
    }
    layout->addLayout(pictures);
    layout->addSpacing(12);

    // Account names and addresses are typed by users: plain text only.
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("drawerHeaderName"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    // Set separately because the label's own text may be a shortened one.
    m_nameLabel->setAccessibleName(name);
    m_nameLabel->setToolTip(UIHelpers::plainToolTip(name));
    // The drawer's width decides, never the length of a name: the text is cut to fit instead.
    m_nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_nameLabel);

    m_emailLabel = new QLabel(this);
    m_emailLabel->setObjectName(QStringLiteral("drawerHeaderEmail"));
    m_emailLabel->setTextFormat(Qt::PlainText);
    m_emailLabel->setProperty("role", QStringLiteral("secondary"));
    m_emailLabel->setAccessibleName(email);
    m_emailLabel->setToolTip(UIHelpers::plainToolTip(email));
    m_emailLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_emailLabel);
    // Comes last because elide() uses the layout and both labels. The width is not final yet;
    // resizeEvent() cuts again once it is.
    elide();
}

void DrawerHeader::elide()
{
    const QMargins margins = layout()->contentsMargins();
    // A width of 300 leaves 300 - 16 - 16 = 268 px; the lower bound of 40 applies when the widget
    // is narrower than 72 px.
    const int available = qMax(40, width() - margins.left() - margins.right());
    m_nameLabel->setText(m_nameLabel->fontMetrics().elidedText(m_name, Qt::ElideRight, available));
    // Cut in the middle, so the beginning of the address and the end of its domain both stay
    // readable.
    m_emailLabel->setText(m_emailLabel->fontMetrics().elidedText(m_email, Qt::ElideMiddle, available));
}

void DrawerHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The new texts cannot set off another change of width, since both labels ignore their
    // horizontal size hint.
    elide();
}

void DrawerHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is looked up at each paint, so a changed theme shows with the next repaint.
    painter.fillRect(rect(), ThemeColors::current().tint);
}
