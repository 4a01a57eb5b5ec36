// SPDX-License-Identifier: MIT
#pragma once

#include "text/TrimSet.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// A "character" throughout the engine is one extended grapheme cluster (root locale), so a
// letter with its combining marks, a flag or a CR LF pair is a single character.

// Offsets (UTF-16 code units) of every character boundary, including 0 and the length.
std::vector<std::size_t> characterBoundaries(std::u16string_view text);

// The characters of the text as views into it.
std::vector<std::u16string_view> characters(std::u16string_view text);

std::size_t characterCount(std::u16string_view text);

// Whether a code-unit offset falls between two characters of the text (0 and the length do).
bool isCharacterBoundary(std::u16string_view text, std::size_t offset);

// The predicates take one character (as returned by characters()).
bool isLetter(std::u16string_view character); // first scalar Alphabetic
bool isLetterOnly(std::u16string_view character); // every scalar in L* or M*
bool isNumber(std::u16string_view character); // first scalar has a numeric type
bool isWhitespace(std::u16string_view character); // first scalar White_Space
bool isUppercaseCharacter(std::u16string_view character);
bool isLineFeed(std::u16string_view character); // U+000A alone, not CR LF

// The text without trim-set scalars (isInTrimSet) at either end.
std::u16string_view trimmed(std::u16string_view text);

// The characters between whitespace characters, empty pieces dropped, with their offsets.
struct Word {
    std::size_t offset { 0 };
    std::u16string_view text;
};
std::vector<Word> wordsSeparatedByWhitespace(std::u16string_view text);

// Full default case mapping of the whole string, independent of the user's locale.
std::u16string uppercased(std::u16string_view text);
std::u16string lowercased(std::u16string_view text);

// U+E000 to U+F8FF, where placeholders live.
bool containsPrivateUse(std::u16string_view text);

} // namespace wordloom
