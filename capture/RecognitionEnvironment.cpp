// SPDX-License-Identifier: MIT
#include "capture/RecognitionEnvironment.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace wordloom {

void restartWithSingleThreadedRecognition(char** argv)
{
    char const* limit = std::getenv("OMP_THREAD_LIMIT");
    if (limit && std::strcmp(limit, "1") == 0)
        return;
    if (setenv("OMP_THREAD_LIMIT", "1", 1) != 0)
        return;
    // The same program, arguments and process; only the environment has the limit now.
    execv("/proc/self/exe", argv);
}

} // namespace wordloom
