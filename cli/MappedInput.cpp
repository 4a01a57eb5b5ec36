// SPDX-License-Identifier: MIT
#include "cli/MappedInput.h"

#include <atomic>
#include <csignal>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wordloom::cli {

namespace {

// What the handler of SIGBUS needs, readable from a signal handler on any thread.
std::atomic<char*> mappedStart { nullptr };
std::atomic<std::size_t> mappedLength { 0 };
std::size_t pageSize = 4096;
struct sigaction previousAction { };

// Reading a page of a mapped file past its end raises SIGBUS. For the input's mapping the run
// ends there, as a failed write would end it: going on over stand-in bytes would hand the
// tools lines they never had (a sort of one zero-filled line per line start grows without
// bound). Any other SIGBUS gets the action it had.
void onBusError(int signal, siginfo_t* info, void* context)
{
    char const* start = mappedStart.load();
    std::size_t const length = mappedLength.load();
    auto const* at = static_cast<char const*>(info->si_addr);
    if (start && at >= start && at < start + length) {
        // Said once, by the first thread to get there; the others wait for the end.
        static std::atomic<bool> reported { false };
        if (reported.exchange(true)) {
            for (;;)
                ::pause();
        }
        std::string_view const message = inputCutShortMessage;
        [[maybe_unused]] auto written = ::write(STDERR_FILENO, message.data(), message.size());
        ::_exit(1);
    }
    if (previousAction.sa_flags & SA_SIGINFO) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // Returning retries the access, which now ends the process as it would have.
    ::signal(SIGBUS, SIG_DFL);
}

void guard(char* start, std::size_t length)
{
    pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    mappedLength.store(length);
    mappedStart.store(start);
    struct sigaction action { };
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousAction);
}

void unguard()
{
    ::sigaction(SIGBUS, &previousAction, nullptr);
    mappedStart.store(nullptr);
    mappedLength.store(0);
}

} // namespace

// A regular file is mapped rather than read: its pages come from the page cache as they are,
// where reading first had fresh pages zeroed and then copied into (perf stat, 20 runs of join
// over the 1M-line file of cli/bench/peers.sh: 3,745 page faults down to 224 and 22.6 ms down to
// 13.6 ms). The pages are not populated up front, so that the tools that walk the text once
// can let go of them behind them; the kernel maps several pages a fault, so faulting them in as
// they are read costs about the same (perf stat, 10 runs of uppercase of the 10 MB prose,
// load 18: 10,561 page faults and 0.120 s against 10,966 and 0.126 s populated).
std::unique_ptr<MappedInput> MappedInput::map(int fd)
{
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0 || position >= status.st_size)
        return nullptr;
    auto const page = static_cast<off_t>(::sysconf(_SC_PAGESIZE));
    off_t const start = position - position % page;
    auto const length = static_cast<std::size_t>(status.st_size - start);
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, start);
    if (mapped == MAP_FAILED)
        return nullptr;
    std::unique_ptr<MappedInput> input(new MappedInput(static_cast<char*>(mapped), length,
        static_cast<std::size_t>(position - start), static_cast<std::size_t>(status.st_size - position)));
    char more = 0;
    if (::lseek(fd, status.st_size, SEEK_SET) == status.st_size && ::read(fd, &more, 1) == 0)
        return input;
    input.reset();
    ::lseek(fd, position, SEEK_SET);
    return nullptr;
}

MappedInput::MappedInput(char* start, std::size_t length, std::size_t offset, std::size_t size)
    : m_start(start)
    , m_length(length)
    , m_offset(offset)
    , m_size(size)
{
    guard(start, length);
}

MappedInput::~MappedInput()
{
    unguard();
    ::munmap(m_start, m_length);
}

void releaseInputPages(char const* from, char const* to)
{
    char* start = mappedStart.load();
    std::size_t const length = mappedLength.load();
    if (!start || from < start || to > start + length || from >= to)
        return;
    auto const first = static_cast<std::size_t>(from - start) / pageSize * pageSize;
    auto const end = static_cast<std::size_t>(to - start) / pageSize * pageSize;
    if (end > first)
        ::madvise(start + first, end - first, MADV_DONTNEED);
}

} // namespace wordloom::cli
