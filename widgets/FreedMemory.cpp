// SPDX-License-Identifier: MIT
#include "widgets/FreedMemory.h"

#include <malloc.h>

namespace wordloom {

void releaseFreedMemory()
{
    malloc_trim(0);
}

} // namespace wordloom
