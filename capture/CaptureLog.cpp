// SPDX-License-Identifier: MIT
#include "capture/CaptureLog.h"

#include "BuildInfo.h"

#include <mutex>
#include <syslog.h>

namespace wordloom {

// Sends each text to syslog at error level; call_once opens the log just once, even when several
// threads log first together.
void logToSystemLog(char const* fixedText)
{
    static std::once_flag opened;
    std::call_once(opened, [] { openlog(buildinfo::applicationId, LOG_PID, LOG_USER); });
    syslog(LOG_ERR, "ScreenCapture: %s", fixedText);
}

} // namespace wordloom
