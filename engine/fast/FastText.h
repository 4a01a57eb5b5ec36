// SPDX-License-Identifier: MIT
#pragma once

// Character-level building blocks of the fast transform path. Each one gives exactly what the
// ICU-based definitions in engine/CharacterClasses.h give; ASCII and other simple text is
// answered from tables, anything subtle is handed to ICU.

#include "text/UnitScan.h"
#include "text/Utf8.h"

#include <unicode/brkiter.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom::fast {

// For every BMP code unit: whether a boundary follows it whenever the next unit does not
// attach (Other, Extend, SpacingMark, controls), and whether it never attaches to what comes
// before (anything but Extend, ZWJ, SpacingMark and surrogates).
struct GraphemeBits {
    std::array<uint64_t, 1024> breaksUnlessJoined {};
    std::array<uint64_t, 1024> standsAlone {};

    static bool has(std::array<uint64_t, 1024> const& bits, char16_t unit)
    {
        return (bits[unit >> 6] >> (unit & 63)) & 1;
    }
};
GraphemeBits const& graphemeBits();

// Extended grapheme clusters of one text, walked forward from boundaries. ICU is consulted
// only where a table cannot decide (combining marks, emoji sequences, Hangul, surrogates).
class GraphemeCursor {
public:
    explicit GraphemeCursor(std::u16string_view text);
    ~GraphemeCursor();
    GraphemeCursor(GraphemeCursor const&) = delete;
    GraphemeCursor& operator=(GraphemeCursor const&) = delete;

    // End of the character that starts at the boundary `offset`.
    std::size_t next(std::size_t offset)
    {
        // Below U+0300 nothing joins the character before it and nothing but CR holds on to
        // the next one, so two such units always have a boundary between them, except CR LF.
        if (offset + 1 < m_text.size()) {
            char16_t unit = m_text[offset];
            char16_t following = m_text[offset + 1];
            if ((unit | following) < 0x300 && unit != u'\r')
                return offset + 1;
            if (GraphemeBits::has(m_bits.breaksUnlessJoined, unit)
                && GraphemeBits::has(m_bits.standsAlone, following))
                return offset + 1;
        }
        return nextSlow(offset);
    }
    bool isBoundary(std::size_t offset);

private:
    std::size_t nextSlow(std::size_t offset);
    std::optional<std::size_t> simpleSequenceEnd(std::size_t offset) const;
    icu::BreakIterator* iterator();

    std::u16string_view m_text;
    GraphemeBits const& m_bits { graphemeBits() };
    icu::BreakIterator* m_iterator { nullptr };
};

inline bool isAscii(char16_t unit)
{
    return unit < 0x80;
}
inline bool isAsciiLetter(char16_t unit)
{
    return (unit | 0x20) >= u'a' && (unit | 0x20) <= u'z';
}
inline bool isAsciiDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}
inline char16_t asciiLower(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? unit | 0x20 : unit;
}
inline char16_t asciiUpper(char16_t unit)
{
    return unit >= u'a' && unit <= u'z' ? unit & ~0x20 : unit;
}
// U+0009 to U+000D and the space: the White_Space scalars of ASCII.
inline bool isAsciiWhitespace(char16_t unit)
{
    return unit == u' ' || (unit >= 0x09 && unit <= 0x0D);
}
bool isAsciiOnly(std::u16string_view text);

// White_Space of the scalar that starts with this unit. The property holds for 25 scalars,
// all in the BMP; a test holds this list to ICU for every code point.
inline bool isWhitespaceStart(char16_t unit)
{
    if (unit < 0x80)
        return isAsciiWhitespace(unit);
    return unit == 0x85 || unit == 0xA0 || unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A)
        || unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

// Room for a step's output: case mappings may lengthen a text a little ('ß' to "SS"), and a
// buffer that has to grow moves, holding old and new copies for a moment.
inline std::size_t withHeadroom(std::size_t length)
{
    return length + length / 8 + 64;
}

// Makes room for at least `units` code units in a working text that is about to be written
// from start to end. Texts of several megabytes are backed by huge pages where the system
// offers them, which turns thousands of page faults per call into a few; only up to the
// length the text is expected to reach, so that no half-written huge page past its end
// adds to the memory a call holds. engine_benchmark transformKind/*/10000000: about 10 %
// faster than small pages.
void reserveWorkingText(std::u16string& text, std::size_t units, std::size_t expectedLength);

using wordloom::findFirstOf;
using wordloom::UnitSet;

// Predicates on one character (a whole grapheme cluster), as in CharacterClasses.h.
bool isLetterCharacter(std::u16string_view character);
bool isLetterOnlyCharacter(std::u16string_view character);
bool isWhitespaceCharacter(std::u16string_view character);
bool isNumberCharacter(std::u16string_view character);
bool isUppercaseLetterCharacter(std::u16string_view character);

// Full root-locale case mapping of the whole string, appended to `out`.
void appendUppercased(std::u16string& out, std::u16string_view text);
void appendLowercased(std::u16string& out, std::u16string_view text);
// The same mappings, encoded as UTF-8 as they are made. A text that lies inside `readable` is
// read in blocks that may reach past its end, up to the end of `readable`.
void appendUppercased(Utf8Builder& out, std::u16string_view text, std::u16string_view readable = {});
void appendLowercased(Utf8Builder& out, std::u16string_view text, std::u16string_view readable = {});
// First character uppercased, the rest lowercased (TextTransformer::capitalizedWord).
void appendCapitalizedWord(std::u16string& out, std::u16string_view word);

} // namespace wordloom::fast
