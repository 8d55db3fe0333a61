#include "widgets/text_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"
#include "widgets/ui_helpers.h"

TextDialog::TextDialog(const QString &title, const QString &iconName, const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(iconName, ThemeColors::current().primary, 24, devicePixelRatioF()));
    head->addWidget(icon);
    auto *heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    head->addWidget(heading, 1);
    layout->addLayout(head);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lines wrap at blanks; only a word longer than a line (a long link in release notes) makes
    // the text scroll sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    m_text = new QLabel(text);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setContentsMargins(0, 0, 8, 0);
    scroll->setWidget(m_text);
    UIHelpers::makeScrollingText(scroll, m_text);
    // setWidget switches the background on; the text lies on the dialog's surface.
    m_text->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Schließen"), this);
    m_close->setProperty("role", QStringLiteral("text"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // Wide enough for the longest lines, never taller than most of the window; measured with the
    // theme's font.
    ensurePolished();
    m_text->ensurePolished();
    const int page = parent ? UIHelpers::pageWidth(parent) : 800;
    const int width = qBound(360, page - 64, 560);
    // Never narrower than its longest word: a narrower label would cut that word off unseen.
    m_text->setMinimumWidth(qMax(width - 48 - 16, m_text->minimumSizeHint().width()));
    const int textHeight = m_text->heightForWidth(m_text->minimumWidth());
    const int windowHeight = parent ? parent->window()->height() : 700;
    const int maxHeight = qMax(240, windowHeight - 80);
    resize(width, qMin(maxHeight, textHeight + 140));
    m_close->setFocus();
}

QString TextDialog::text() const
{
    return m_text->text();
}
