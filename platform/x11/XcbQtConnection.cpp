// SPDX-License-Identifier: MIT
// Apart from the rest of Xcb.h, so that the helper programs of the tests need no Qt.
#include "platform/x11/Xcb.h"

#include <QGuiApplication>

namespace wordloom::xcb {

xcb_connection_t* qtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace wordloom::xcb
