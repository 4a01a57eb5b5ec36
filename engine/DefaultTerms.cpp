// SPDX-License-Identifier: MIT
#include "engine/DefaultTerms.h"

namespace wordloom {

// Hands out one shared list that is built on the first call and kept until the program ends, so
// the reference stays valid and a caller needs its own copy to change it.
std::vector<std::u16string> const& defaultProtectedTerms()
{
    static std::vector<std::u16string> const terms {
        u"LLC",
        u"Inc.",
        u"USA",
        u"US",
        u"U.S.",
        u"NY",
        u"NJ",
        u"MA",
        u"API",
        u"PDF",
        u"QR",
        u"URL",
        u"HTML",
        u"CSS",
        u"JavaScript",
        u"SwiftUI",
        u"iPhone",
        u"iPad",
        u"macOS",
        u"iOS",
        u"App Store",
        u"ChatGPT",
        u"OpenAI",
    };
    return terms;
}

} // namespace wordloom
