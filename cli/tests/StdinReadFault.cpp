// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into a filter under test: standard input fails with EIO once
// WORDLOOM_TEST_STDIN_FAILS_AFTER bytes of it have been read, as a failing disk or a broken
// network file system would make it.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

ReadFunction realRead()
{
    static auto const function = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "read"));
    return function;
}

long bytesBeforeFailure()
{
    static long const limit = [] {
        char const* value = std::getenv("WORDLOOM_TEST_STDIN_FAILS_AFTER");
        return value ? std::atol(value) : -1L;
    }();
    return limit;
}

long delivered = 0;

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    long const limit = bytesBeforeFailure();
    if (fd != STDIN_FILENO || limit < 0)
        return realRead()(fd, buffer, count);
    if (delivered >= limit) {
        errno = EIO;
        return -1;
    }
    ssize_t got = realRead()(fd, buffer, std::min<size_t>(count, static_cast<size_t>(limit - delivered)));
    if (got > 0)
        delivered += got;
    return got;
}
