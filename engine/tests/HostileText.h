// SPDX-License-Identifier: MIT
#pragma once

// Random texts, terms and options assembled from the hostile pieces.

#include "engine/TextTransformer.h"
#include "engine/tests/HostilePieces.h"

#include <rapidcheck.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace wordloom::testing {

// Whether pieces may touch ("/users" + "App", an address glued to a path) or each is followed
// by a space.
enum class Joints {
    touching,
    spaced,
};

// Text of up to maxPieces pieces of these families.
inline rc::Gen<std::u16string> hostileText(Pieces families, Joints joints = Joints::touching,
    std::size_t maxPieces = std::numeric_limits<std::size_t>::max())
{
    return rc::gen::map(
        rc::gen::container<std::vector<std::u16string>>(rc::gen::elementOf(hostilePieces(families))),
        [joints, maxPieces](std::vector<std::u16string> const& pieces) {
            std::u16string text;
            for (std::size_t i = 0; i < pieces.size() && i < maxPieces; ++i) {
                text += pieces[i];
                if (joints == Joints::spaced)
                    text += u' ';
            }
            return text;
        });
}

// Text of up to maxPieces pieces of every family, for checks that hold for any text.
inline rc::Gen<std::u16string> hostileText(int maxPieces = 40)
{
    return hostileText(Pieces::all, Joints::touching, static_cast<std::size_t>(maxPieces));
}

inline rc::Gen<std::u16string> hostileTerm()
{
    static std::vector<std::u16string> const terms {
        u"LLC",
        u"Inc.",
        u"USA",
        u"US",
        u"U.S.",
        u"iPhone",
        u"macOS",
        u"App Store",
        u"App",
        u"\u00DF",
        u"ss",
        u"SS",
        u"fi",
        u"\uFB01",
        u"\u0130",
        u"i\u0307",
        u"\u03A3",
        u"a\nb",
        u"x y",
        u"e\u0301",
        u"\u00E9",
        u"@name",
        u"#tag",
        u"3M",
        u"42",
        u"\uE000",
        u"0\uE001",
        u"'s",
        u"\U0001F44D",
        u"K",
    };
    return rc::gen::oneOf(rc::gen::elementOf(terms), rc::gen::map(hostileText(3), [](std::u16string text) {
        return text.empty() ? std::u16string(u"x") : text;
    }));
}

inline rc::Gen<TextProtectionOptions> anyOptions()
{
    return rc::gen::map(
        rc::gen::container<std::vector<bool>>(7, rc::gen::arbitrary<bool>()), [](std::vector<bool> flags) {
            return TextProtectionOptions { flags[0], flags[1], flags[2], flags[3], flags[4], flags[5],
                flags[6] };
        });
}

} // namespace wordloom::testing
