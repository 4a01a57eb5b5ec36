// SPDX-License-Identifier: MIT
// Reads arbitrary bytes as the defaults file, then every key in it by every kind, and builds the
// settings and the protected terms over it: nothing may crash, the terms are never empty and
// code stays protected, whatever the user's editor left in the file.
#include "platform/xdg/JsonFileUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace wordloom;
    int fd = ::memfd_create("defaults.json", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    {
        JsonFileUserDefaults defaults("/proc/self/fd/" + std::to_string(fd));
        auto document = nlohmann::json::parse(data, data + size, nullptr, false);
        if (!document.is_discarded() && document.is_object()) {
            for (auto const& [key, value] : document.items()) {
                defaults.objectForKey(key);
                defaults.dataForKey(key);
                defaults.stringArrayForKey(key);
                defaults.boolForKey(key);
            }
        }
        AppSettings settings(defaults, nullptr);
        require(settings.protectionOptions().preserveCodeLikeTokens);
        for (auto id : allKeyboardShortcutIDs)
            require(!settings.shortcut(id).displayString().empty());
        require(!ProtectedTermsStore(defaults).terms().empty());
    }
    ::close(fd);
    return 0;
}
