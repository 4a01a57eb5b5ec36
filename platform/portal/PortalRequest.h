// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>

namespace wordloom {

// How a desktop portal answered one request.
struct PortalAnswer {
    enum class Response {
        success,
        // The user or the desktop said no.
        refused,
        // No portal, no such interface, or no answer in time.
        failed,
    };
    Response response { Response::failed };
    QVariantMap results;
};

// Calls a method of org.freedesktop.portal.Desktop that answers through a Request object,
// and waits for that answer (events keep flowing meanwhile). `options` gains the handle token.
PortalAnswer callPortal(QString const& interface, QString const& method, QVariantList arguments,
    QVariantMap options, std::chrono::milliseconds timeout);

// The version property of a portal interface; 0 where the interface is missing.
unsigned portalVersion(QString const& interface);

} // namespace wordloom
