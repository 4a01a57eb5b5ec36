// SPDX-License-Identifier: MIT
#pragma once

// How the line tools share work out among threads. Not for use outside clipboard/.

#include "text/UsableCores.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace wordloom::lines {

// Runs work(part) for every part, on threads but for the first; the first exception is
// rethrown here, so running out of memory on a thread reports as it would without threads.
template<typename Work> void inParallel(std::size_t parts, Work const& work)
{
    std::vector<std::exception_ptr> failures(parts);
    auto guarded = [&](std::size_t part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(parts - 1);
        std::size_t part = 1;
        try {
            for (; part < parts; ++part)
                threads.emplace_back(guarded, part);
        } catch (std::system_error const&) {
            // No more threads to be had: what is left is done here.
            for (; part < parts; ++part)
                guarded(part);
        }
        guarded(0);
    }
    for (auto const& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace wordloom::lines
