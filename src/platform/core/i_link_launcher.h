#pragma once

#include <QUrl>

// Opens web links in the browser and mailto links in the default mail program.
class ILinkLauncher
{
public:
    virtual ~ILinkLauncher() = default;
    virtual bool open(const QUrl &url) = 0;
};
