// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wordloom::bench {

// Deterministic English-like clipboard text of about `utf8Bytes` bytes: prose in mixed case,
// ALL-CAPS paragraphs, links, e-mail addresses, paths, #tags, @names, `code`, protected terms
// in varied case, tabs and blank lines, accented and non-Latin letters, combining marks, emoji.
std::u16string mixedText(std::size_t utf8Bytes);

// Bytes the text takes as UTF-8, the unit the throughput figures are given in.
std::size_t utf8Length(std::u16string const& text);

} // namespace wordloom::bench
