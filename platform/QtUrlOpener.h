// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace wordloom {

// The toolkit's own opener, the same on every display server: the desktop's handler for the
// scheme, through the portal inside a sandbox.
class QtUrlOpener final : public UrlOpener {
public:
    bool openUrl(std::string_view url) override
    {
        return QDesktopServices::openUrl(
            QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode));
    }
};

} // namespace wordloom
