// SPDX-License-Identifier: MIT
#include "platform/FilterServices.h"

#include "platform/xdg/JsonFileUserDefaults.h"

namespace wordloom {

std::unique_ptr<UserDefaults> loadFilterUserDefaults()
{
    return std::make_unique<JsonFileUserDefaults>(JsonFileUserDefaults::standardLocation());
}

} // namespace wordloom
