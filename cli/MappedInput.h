// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace wordloom::cli {

// What the filter says, with exit status 1, when the file of its standard input is cut short
// by another program while it reads it through a mapping.
inline constexpr char const* inputCutShortMessage
    = "wordloom-text: the input file was cut short by another program while it was read; the output is "
      "incomplete\n";

// A regular file given as standard input, mapped rather than read. While it is mapped, reading
// past the end of a file that another program cut short ends the run with that message instead
// of SIGBUS. Only one is mapped at a time.
class MappedInput {
public:
    // What is left of the file from its position: nothing when it is no regular file, nothing
    // is left, it cannot be mapped, or it grew while it was mapped (then it is where it was).
    static std::unique_ptr<MappedInput> map(int fd);
    ~MappedInput();
    MappedInput(MappedInput const&) = delete;
    MappedInput& operator=(MappedInput const&) = delete;

    std::string_view bytes() const { return { m_start + m_offset, m_size }; }

private:
    MappedInput(char* start, std::size_t length, std::size_t offset, std::size_t size);

    char* m_start;
    std::size_t m_length;
    std::size_t m_offset;
    std::size_t m_size;
};

// Lets go of the pages of the mapped input from the one holding `from` to the last one that
// ends at or before `to`: they are read from the file again if needed. Does nothing to bytes
// that are not the mapped input's, which have no file to come back from.
void releaseInputPages(char const* from, char const* to);

} // namespace wordloom::cli
