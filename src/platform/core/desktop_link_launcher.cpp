/*
 * Passes links to the desktop, which picks the program by scheme.
 */
#include "platform/core/desktop_link_launcher.h"

#include <QDesktopServices>

bool DesktopLinkLauncher::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
