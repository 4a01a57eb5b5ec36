// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wordloom::fast {

// The protected terms prepared once per call: longest first (in characters, ties in list
// order), case-folded, indexed by their first folded code unit so that each word start is
// compared only with the terms that can begin there.
class TermMatcher {
public:
    explicit TermMatcher(std::vector<std::u16string> const& terms);

    bool empty() const { return m_terms.empty(); }

    struct Piece {
        std::size_t start { 0 };
        std::size_t end { 0 };
        // The term's list spelling for a protected piece, empty for plain text.
        std::u16string_view term;
        bool isProtected { false };
    };
    using PieceVisitor = std::function<void(Piece const&)>;

    // segmentsByProtectedTerms as pieces of the text, visited in order; an empty text or
    // list gives one plain piece.
    void segment(std::u16string_view text, PieceVisitor const& visit) const;

private:
    struct Term {
        std::u16string_view spelling;
        std::u16string folded;
    };

    std::size_t occurrenceEnd(std::u16string_view text, std::size_t offset, Term const& term) const;
    std::vector<std::size_t> const* candidatesAt(std::u16string_view text, std::size_t offset) const;

    bool m_listEmpty { true };
    std::vector<Term> m_terms;
    std::array<std::vector<std::size_t>, 128> m_asciiIndex;
    std::unordered_map<char16_t, std::vector<std::size_t>> m_otherIndex;
};

} // namespace wordloom::fast
