// SPDX-License-Identifier: MIT
// The stored capture history is read back from a file anyone can edit: whatever it holds must
// load without harm, and what loads must survive a save and a reload unchanged.
#include "capture/CaptureHistory.h"
#include "text/Utf8.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

std::size_t characterCount(std::u16string const& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        std::abort();
    icu::UnicodeString unicode(text.data(), static_cast<int32_t>(text.size()));
    characters->setText(unicode);
    std::size_t count = 0;
    characters->first();
    while (characters->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    auto items = wordloom::CaptureHistory::decode(bytes);
    if (!items)
        return 0;
    auto encoded = wordloom::CaptureHistory::encode(*items);
    if (!encoded)
        std::abort();
    auto again = wordloom::CaptureHistory::decode(*encoded);
    if (!again || *again != *items)
        std::abort();
    for (auto const& item : *items) {
        if (characterCount(wordloom::CaptureHistory::menuTitle(item.text, 56)) > 56)
            std::abort();
    }
    return 0;
}
