// SPDX-License-Identifier: MIT
#include "engine/fast/FastTerms.h"

#include "engine/CharacterClasses.h"
#include "engine/fast/FastTables.h"
#include "engine/fast/FastText.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace wordloom::fast {

namespace {

// The full case folding of one scalar; `length` code units.
int32_t foldScalar(std::u16string_view text, std::size_t start, std::size_t end, char16_t (&folded)[8])
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strFoldCase(
        folded, 8, text.data() + start, static_cast<int32_t>(end - start), U_FOLD_CASE_DEFAULT, &status);
    return U_FAILURE(status) ? -1 : length;
}

// The first code unit of the full case folding of each BMP scalar.
LazyBmpTable<char16_t> const& firstFoldedUnits()
{
    static LazyBmpTable<char16_t> const* const table = new LazyBmpTable<char16_t>([](char16_t unit) {
        char16_t buffer[8];
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = u_strFoldCase(buffer, 8, &unit, 1, U_FOLD_CASE_DEFAULT, &status);
        return U_SUCCESS(status) && length > 0 ? buffer[0] : unit;
    });
    return *table;
}

std::u16string folded(std::u16string_view text)
{
    std::u16string result;
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t start = offset;
        UChar32 scalar = 0;
        U16_NEXT(text.data(), offset, text.size(), scalar);
        char16_t buffer[8];
        int32_t length = foldScalar(text, start, offset, buffer);
        if (length > 0)
            result.append(buffer, static_cast<std::size_t>(length));
    }
    return result;
}

} // namespace

TermMatcher::TermMatcher(std::vector<std::u16string> const& terms)
    : m_listEmpty(terms.empty())
{
    struct Sortable {
        std::u16string_view spelling;
        std::size_t characters;
    };
    std::vector<Sortable> sortable;
    for (auto const& term : terms) {
        if (!term.empty())
            sortable.push_back({ term, isAsciiOnly(term) ? term.size() : characterCount(term) });
    }
    std::stable_sort(sortable.begin(), sortable.end(),
        [](Sortable const& a, Sortable const& b) { return a.characters > b.characters; });
    for (auto const& term : sortable) {
        std::u16string foldedTerm = folded(term.spelling);
        if (foldedTerm.empty())
            continue;
        std::size_t index = m_terms.size();
        char16_t first = foldedTerm[0];
        if (isAscii(first))
            m_asciiIndex[first].push_back(index);
        else
            m_otherIndex[first].push_back(index);
        m_terms.push_back({ term.spelling, std::move(foldedTerm) });
    }
}

std::vector<std::size_t> const* TermMatcher::candidatesAt(std::u16string_view text, std::size_t offset) const
{
    char16_t unit = text[offset];
    if (isAscii(unit)) {
        auto const& list = m_asciiIndex[asciiLower(unit)];
        return list.empty() ? nullptr : &list;
    }
    // Other scalars may fold to ASCII (the Kelvin sign to 'k').
    char16_t first = 0;
    if (!U16_IS_SURROGATE(unit)) {
        first = firstFoldedUnits()[unit];
    } else {
        std::size_t end = offset;
        UChar32 scalar = 0;
        U16_NEXT(text.data(), end, text.size(), scalar);
        char16_t buffer[8];
        if (foldScalar(text, offset, end, buffer) <= 0)
            return nullptr;
        first = buffer[0];
    }
    if (isAscii(first)) {
        auto const& list = m_asciiIndex[first];
        return list.empty() ? nullptr : &list;
    }
    if (m_otherIndex.empty())
        return nullptr;
    auto found = m_otherIndex.find(first);
    return found == m_otherIndex.end() ? nullptr : &found->second;
}

// Scalar by scalar, as the folded scalar must fit the folded term whole.
std::size_t TermMatcher::occurrenceEnd(std::u16string_view text, std::size_t offset, Term const& term) const
{
    std::u16string_view wanted = term.folded;
    std::size_t matched = 0;
    std::size_t position = offset;
    while (matched < wanted.size() && position < text.size()) {
        char16_t unit = text[position];
        if (isAscii(unit)) {
            if (asciiLower(unit) != wanted[matched])
                return 0;
            ++matched;
            ++position;
            continue;
        }
        std::size_t start = position;
        UChar32 scalar = 0;
        U16_NEXT(text.data(), position, text.size(), scalar);
        char16_t buffer[8];
        int32_t length = foldScalar(text, start, position, buffer);
        if (length < 0)
            return 0;
        auto size = static_cast<std::size_t>(length);
        if (matched + size > wanted.size() || wanted.compare(matched, size, buffer, size) != 0)
            return 0;
        matched += size;
    }
    if (matched != wanted.size())
        return 0;
    if (position < text.size() && !isWordEdgeUnit(text[position]))
        return 0;
    return position;
}

} // namespace wordloom::fast
