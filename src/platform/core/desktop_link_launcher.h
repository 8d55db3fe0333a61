/*
 * Serves the link interface with whatever handler the desktop has registered.
 */
#pragma once

#include "platform/core/i_link_launcher.h"

class DesktopLinkLauncher : public ILinkLauncher
{
public:
    bool open(const QUrl &url) override;
};
