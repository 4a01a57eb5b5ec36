// SPDX-License-Identifier: MIT
#include "capture/RecognizedText.h"

#include "engine/CharacterClasses.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace wordloom {

namespace {

double midY(RecognizedFragment const& fragment)
{
    return fragment.boundingBox.y + fragment.boundingBox.height / 2;
}

// Two fragments are on one line when their middles are closer than 60 % of the taller one's
// height, and never less tolerant than for text 0.012 of the image high.
bool onOneLine(RecognizedFragment const& a, RecognizedFragment const& b)
{
    double tolerance = std::max(0.012, std::max(a.boundingBox.height, b.boundingBox.height)) * 0.6;
    return std::abs(midY(a) - midY(b)) <= tolerance;
}

bool readsBefore(RecognizedFragment const& a, RecognizedFragment const& b)
{
    if (!onOneLine(a, b))
        return midY(a) > midY(b);
    return a.boundingBox.x < b.boundingBox.x;
}

// The comparison is not transitive for fragments nearly on one line, which std::sort and
// std::stable_sort do not allow; a stable insertion sort stays safe with any comparison.
void sortInReadingOrder(std::vector<RecognizedFragment>& fragments)
{
    for (std::size_t i = 1; i < fragments.size(); ++i) {
        std::size_t j = i;
        while (j > 0 && readsBefore(fragments[i], fragments[j - 1]))
            --j;
        if (j != i)
            std::rotate(fragments.begin() + static_cast<std::ptrdiff_t>(j),
                fragments.begin() + static_cast<std::ptrdiff_t>(i),
                fragments.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

bool isNewline(char16_t unit)
{
    return (unit >= 0x000A && unit <= 0x000D) || unit == 0x0085 || unit == 0x2028 || unit == 0x2029;
}

bool isHorizontalSpace(char16_t unit)
{
    return unit == u'\t' || u_charType(unit) == U_SPACE_SEPARATOR;
}

std::u16string_view trimmedOfSpaces(std::u16string_view line)
{
    while (!line.empty() && isHorizontalSpace(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isHorizontalSpace(line.back()))
        line.remove_suffix(1);
    return line;
}

std::vector<std::u16string_view> splitLines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isNewline(text[i]))
            continue;
        lines.push_back(text.substr(start, i - start));
        // A CR LF pair is one line break.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

std::u16string assembleRecognizedLines(std::vector<RecognizedFragment> fragments)
{
    if (fragments.empty())
        return {};
    sortInReadingOrder(fragments);
    std::u16string text;
    RecognizedFragment const* anchor = &fragments.front();
    text += anchor->text;
    for (std::size_t i = 1; i < fragments.size(); ++i) {
        auto const& fragment = fragments[i];
        if (onOneLine(fragment, *anchor)) {
            text += u' ';
        } else {
            text += u'\n';
            anchor = &fragment;
        }
        text += fragment.text;
    }
    return text;
}

std::u16string normalizeRecognizedText(std::u16string_view text)
{
    std::u16string output;
    bool seenText = false;
    bool blankPending = false;
    for (auto line : splitLines(text)) {
        line = trimmedOfSpaces(line);
        if (line.empty()) {
            blankPending = seenText;
            continue;
        }
        if (seenText)
            output += blankPending ? u"\n\n" : u"\n";
        output += line;
        seenText = true;
        blankPending = false;
    }
    return std::u16string(trimmed(output));
}

} // namespace wordloom
