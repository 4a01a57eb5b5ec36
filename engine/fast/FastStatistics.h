// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextStatistics.h"

#include <string_view>

namespace wordloom::fast {

// The counts of TextStatistics(text), in one pass over the text.
TextStatistics statistics(std::u16string_view text);

} // namespace wordloom::fast
