/*
 * Builds a page around one card and keeps two of its parts current afterwards: the picture's size
 * follows the page width, the link's colours follow the theme. The constructor creates the widgets
 * and then calls styleLink() and sizePicture() once, since both work on members it has to set
 * first. Later the theme notifier triggers styleLink(), while resize and show events trigger
 * sizePicture(). The card's buttons lead to the mail launcher, to a modal licence dialog or back
 * through the navigator.
 */
#include "screens/ueber_mich_seite.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "help_texts.h"
#include "providers/registry.h"
#include "vars_und_consts.h"
#include "widgets/screen_scaffold.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"
#include "widgets/ui_helpers.h"

namespace {

const QString kAvatar = QStringLiteral(":/assets/bilder/avatar.jpg");

}  // namespace

UeberMichSeite::UeberMichSeite(ScreenContext context, QWidget *parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(QStringLiteral("Über Vestra-Dienste"), this);
    outer->addWidget(m_scaffold);
    m_scaffold->titleBar()->setBackVisible(true);
    // With this as context object the connection ends when the page is destroyed, so the lambda
    // cannot run on a dead page.
    connect(m_scaffold->titleBar(), &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });

    auto *card = new QFrame(this);
    card->setProperty("role", QStringLiteral("card"));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(24, 24, 24, 16);
    cardLayout->setSpacing(16);

    // The parts of a standard about dialog: emblem, name and version side by side, then the text.
    auto *top = new QHBoxLayout;
    top->setSpacing(20);
    m_picture = new QLabel(card);
    m_picture->setObjectName(QStringLiteral("aboutPicture"));
    m_picture->setAccessibleName(QStringLiteral("Programmsymbol"));
    top->addWidget(m_picture, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    auto *name = new QLabel(QStringLiteral("Vestra-Dienste"), card);
    name->setObjectName(QStringLiteral("aboutName"));
    name->setProperty("role", QStringLiteral("heading"));
    names->addWidget(name);
    auto *version = new QLabel(VarsUndConsts::versionBetaMitDatum(), card);
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setProperty("role", QStringLiteral("secondary"));
    names->addWidget(version);
    names->addStretch(1);
    top->addLayout(names, 1);
    cardLayout->addLayout(top);

    auto *text = new QLabel(QStringLiteral("Kirchenmusikalische Dienste erfassen und verwalten nach den Vereinbarungen "
                                           "mit der OSKV\n„Ostrauer Kirchenverband“"),
                            card);
    text->setObjectName(QStringLiteral("aboutText"));
    // Plain text keeps the \n as a line break; rich text would turn it into a blank.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    cardLayout->addWidget(text);

    // value(0) yields an empty text for an empty list, where indexing would be out of range.
    const QString address = HelpTexts::supportRecipients().value(0);
    m_link = new QPushButton(address, card);
    m_link->setObjectName(QStringLiteral("aboutMailLink"));
    m_link->setToolTip(QStringLiteral("Mail über Standardmailprogramm verfassen."));
    m_link->setAccessibleName(address);
    // Reads the tool tip back, so it has to come after setToolTip().
    m_link->setAccessibleDescription(m_link->toolTip());
    m_link->setCursor(Qt::PointingHandCursor);
    // Enter and Return open the mail as well, not only Space.
    m_link->setAutoDefault(true);
    connect(m_link, &QPushButton::clicked, this, &UeberMichSeite::launchEmail);
    // Left alignment keeps the button as wide as its text; without it the button could span the
    // card and react to clicks far from the address.
    cardLayout->addWidget(m_link, 0, Qt::AlignLeft);
    styleLink();
    // The style sheet carries the colours as fixed text, so a theme change has to build it again.
    connect(&m_ctx.registry.themeModeProvider(), &SimpleNotifierBase::changed, this, &UeberMichSeite::styleLink);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_licences = new QPushButton(QStringLiteral("Lizenzen"), card);
    m_licences->setProperty("role", QStringLiteral("text"));
    connect(m_licences, &QPushButton::clicked, this, &UeberMichSeite::showLicences);
    buttons->addWidget(m_licences);
    m_close = new QPushButton(QStringLiteral("Schließen"), card);
    m_close->setProperty("role", QStringLiteral("primary"));
    connect(m_close, &QPushButton::clicked, this, [this] { m_ctx.navigator.popScreen(this); });
    buttons->addWidget(m_close);
    cardLayout->addLayout(buttons);

    m_scaffold->content()->addSpacing(8);
    m_scaffold->content()->addWidget(card);
    m_scaffold->content()->addStretch(1);
    sizePicture();
}

void UeberMichSeite::styleLink()
{
    const ThemeColors &c = ThemeColors::current();
    // A link, not a button: underlined blue text in line with the text above it. The focus shows
    // as a tinted background, which does not move the text.
    QColor focus = c.primary;
    focus.setAlphaF(0.16);
    // The two-argument arg() fills %1 and %2 in one pass, the rgba text being finished by then.
    // Among rules of equal weight the later one wins, so the hover rule, standing last, hides the
    // tint of a focused link under the mouse.
    m_link->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; "
                                         "text-decoration: underline; font-weight: normal; padding: 2px 0px; "
                                         "min-height: 0; border-radius: 4px; }"
                                         "QPushButton:focus { background: %2; border: none; }"
                                         "QPushButton:hover { background: transparent; }")
                              .arg(c.primary.name(), QStringLiteral("rgba(%1,%2,%3,%4)")
                                                         .arg(focus.red())
                                                         .arg(focus.green())
                                                         .arg(focus.blue())
                                                         .arg(focus.alphaF(), 0, 'f', 2)));
}

void UeberMichSeite::sizePicture()
{
    // A tenth of the window's width, like the rest of the page grows with the window.
    const int size = qMax(1, UIHelpers::pageWidth(this) / 10);
    if (size == m_pictureSize)
        return;
    m_pictureSize = size;
    m_picture->setFixedSize(size, size);
    m_picture->setPixmap(UIHelpers::roundPicture(kAvatar, size, devicePixelRatioF()));
}

void UeberMichSeite::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sizePicture();
}

// The page may be built before it has its place in a window, so the width used in the constructor
// can be out of date by now. If it is not, sizePicture() returns early.
void UeberMichSeite::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    sizePicture();
}

void UeberMichSeite::launchEmail()
{
    // Without a link launcher on the platform the click has no effect.
    if (ILinkLauncher *launcher = m_ctx.registry.platform().linkLauncher)
        launcher->open(HelpTexts::supportMailUrl());
}

QStringList UeberMichSeite::licenceNotices()
{
    // qVersion() names the Qt library loaded at run time, which can be newer than the headers
    // compiled against. The entries carry no bullets; showLicences() adds them.
    return {
        QStringLiteral("Qt %1 – GNU Lesser General Public License v3 (LGPLv3), © The Qt Company Ltd. und "
                       "weitere Mitwirkende")
            .arg(QString::fromLatin1(qVersion())),
        QStringLiteral("SQLite – gemeinfrei (public domain)"),
        QStringLiteral("SQLiteCpp – MIT License, © Sébastien Rombauts"),
        QStringLiteral("OpenSSL – Apache License 2.0, © The OpenSSL Project Authors"),
        QStringLiteral("nlohmann/json – MIT License, © Niels Lohmann"),
        QStringLiteral("libxlsxwriter – BSD-2-Clause License, © John McNamara"),
        QStringLiteral("libzip – BSD-3-Clause License, © Dieter Baron und Thomas Klausner"),
        QStringLiteral("pugixml – MIT License, © Arseny Kapoulkine"),
        QStringLiteral("Source Sans Pro (Schrift) – SIL Open Font License 1.1, © Adobe"),
    };
}

void UeberMichSeite::showLicences()
{
    // exec() runs its own event loop, in which the page, and with it this child dialog, can be
    // destroyed. The QPointer is null then, and the delete at the end does nothing instead of
    // freeing the dialog twice.
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setWindowTitle(QStringLiteral("Lizenzen"));
    dialog->setObjectName(QStringLiteral("licenceDialog"));
    dialog->resize(560, 440);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("Lizenzen"), dialog);
    heading->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    layout->addWidget(heading);
    auto *intro = new QLabel(QStringLiteral("Vestra-Dienste verwendet die folgende quelloffene Software:"), dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    // join() puts bullets between the entries, so the first one needs its own: A and B become "•
    // A" and "• B" on two lines. The label has no parent yet; setWidget() below takes ownership.
    auto *list = new QLabel(QStringLiteral("• ") + licenceNotices().join(QStringLiteral("\n• ")));
    list->setObjectName(QStringLiteral("licenceList"));
    list->setTextFormat(Qt::PlainText);
    list->setWordWrap(true);
    list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    scroll->setWidget(list);
    UIHelpers::makeScrollingText(scroll, list);
    // setWidget switches the background on; the list lies on the dialog's surface.
    list->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    auto *aboutQt = new QPushButton(QStringLiteral("Über Qt"), dialog);
    aboutQt->setProperty("role", QStringLiteral("text"));
    // A plain pointer for the lambda to capture; the dialog is also the context object, so the
    // connection ends with it.
    QDialog *raw = dialog;
    connect(aboutQt, &QPushButton::clicked, raw, [raw] { QMessageBox::aboutQt(raw, QStringLiteral("Über Qt")); });
    buttons->addWidget(aboutQt);
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Schließen"), dialog);
    close->setProperty("role", QStringLiteral("primary"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, raw, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Blocks until the dialog is closed. The page may be gone afterwards, so members must not be
    // touched from here on.
    dialog->exec();
    delete dialog.data();
}
