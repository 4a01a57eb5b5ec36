// SPDX-License-Identifier: MIT
#include "clipboard/ui/Background.h"

#include <malloc.h>

namespace wordloom {

void releaseFreedMemory()
{
    malloc_trim(0);
}

} // namespace wordloom
