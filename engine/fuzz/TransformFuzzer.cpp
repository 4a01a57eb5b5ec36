// SPDX-License-Identifier: MIT
// Input layout: byte 0 picks the kind, byte 1 the seven protection options, then UTF-16
// little-endian code units; U+0000 separates terms from each other and the last piece is the
// text. Any code unit is allowed, lone surrogates included.
#include "engine/CharacterClasses.h"
#include "engine/ProtectedSpans.h"
#include "engine/TextStatistics.h"
#include "engine/TextTransformer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace wordloom;

TextProtectionOptions optionsFrom(uint8_t bits)
{
    auto bit = [bits](int index) { return (bits >> index & 1) != 0; };
    return { bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6) };
}

std::vector<std::u16string> piecesFrom(const uint8_t* data, std::size_t size)
{
    std::vector<std::u16string> pieces(1);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit == 0)
            pieces.emplace_back();
        else
            pieces.back().push_back(unit);
    }
    return pieces;
}

bool hasPlaceholderStart(std::u16string const& text)
{
    return text.find(placeholderStart) != std::u16string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    auto kind = allTextTransformKinds[data[0] % allTextTransformKinds.size()];
    TextProtectionOptions options = optionsFrom(data[1]);
    std::vector<std::u16string> pieces = piecesFrom(data + 2, size - 2);
    std::u16string text = std::move(pieces.back());
    pieces.pop_back();

    TextTransformer transformer { pieces, options };
    std::u16string output = transformer.transform(text, kind);
    if (text.empty() && !output.empty())
        std::abort();

    // Text that holds no placeholder mark of its own must come back whole after masking.
    if (!hasPlaceholderStart(text)) {
        MaskedText masked = maskProtectedSpans(text, options);
        if (restorePlaceholders(masked.text, masked.placeholders) != text)
            std::abort();
    }
    TextStatistics statistics(text);
    if (statistics.characters > text.size() || statistics.lines == 0)
        std::abort();
    return 0;
}
