// SPDX-License-Identifier: MIT
#pragma once

// Pieces of hostile text, in families, so that a property that holds only over some kinds of
// letters draws from those and every other check draws from all of them.

#include <map>
#include <string>
#include <vector>

namespace wordloom::testing {

enum class Pieces : unsigned {
    // Built to break a second implementation of the engine: every class of character the
    // transforms treat apart, detector triggers and near misses, placeholders in user text,
    // case foldings that change length, and break-rule corner cases.
    breakers = 1u << 0,
    // Words, links, addresses, paths, tags, code, terms and separators whose case mapping keeps
    // the length of the text and the shape of its characters.
    lengthKeeping = 1u << 1,
    // Letters whose uppercase form is longer: 'ß' -> "SS", 'ﬁ' -> "FI", 'ŉ' -> "ʼN".
    longerUppercase = 1u << 2,
    // 'İ' lowers into 'i' and a combining dot: one character, two scalars.
    markMaking = 1u << 3,
    // Single code units the line tools treat specially (some twice, so they come up more often).
    lineUnits = 1u << 4,
    all = (1u << 5) - 1,
};

constexpr Pieces operator|(Pieces a, Pieces b)
{
    return static_cast<Pieces>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

namespace pieces {

inline std::vector<std::u16string> const& breakers()
{
    static std::vector<std::u16string> const pieces {
        // words in every case, small words, sentence ends and list markers
        u"hello",
        u"WORLD",
        u"iPhone",
        u"the",
        u"OF",
        u"And",
        u"a",
        u"I",
        u"don't",
        u"O'NEIL",
        u"e-mail",
        u"3rd",
        u"12)",
        u"1.",
        u"- ",
        u"\u2022",
        u"\u2013",
        u"*",
        u".",
        u"!",
        u"?",
        u"\u2026",
        u"'",
        u"\"",
        u"(",
        u")",
        u",",
        u":",
        u";",
        u"_",
        u"0",
        u"42",
        // separators
        u" ",
        u"  ",
        u"\t",
        u"\n",
        u"\r\n",
        u"\r",
        u"\n\n",
        u"\u00A0",
        u"\u2028",
        u"\u0085",
        u"\u000B",
        // detector triggers and near misses
        u"http://",
        u"https://",
        u"HTTPS://",
        u"www.",
        u"WWW.",
        u"httpſ://",
        u"hTtP://x",
        u"www",
        u"://",
        u"@",
        u"#",
        u"`",
        u"``",
        u"/Users",
        u"/home/",
        u"/usr/bin",
        u"~",
        u"~/",
        u"C:\\",
        u"z:\\",
        u"c:",
        u"a@b.co",
        u"x.y@EXAMPLE.ORG",
        u"@name",
        u"#tag",
        u"#\u00E9t\u00E9",
        u"<",
        u">",
        u"%",
        u"+",
        u"K",
        u"\u212A",
        u"\u017F",
        // protected terms in varied case and their lookalikes
        u"usa",
        u"US",
        u"us",
        u"USB",
        u"U.S.",
        u"U.S.A.",
        u"inc.",
        u"app store",
        u"APP STORE",
        u"macos",
        u"MACOS",
        u"ChatGPT",
        u"llc",
        u"html5",
        // placeholders typed by the user, whole or broken
        u"\uE000",
        u"\uE001",
        u"\uE0000\uE001",
        u"\uE0001\uE001",
        u"\uE00010000\uE001",
        u"\uE00000\uE001",
        // case mappings that change length or depend on context
        u"\u00DF",
        u"SS",
        u"stra\u00DFe",
        u"\u0130",
        u"\u0131",
        u"\uFB01",
        u"FI",
        u"\u03A3",
        u"\u039F\u03A3",
        u"\u03C2",
        u"\u01C5",
        u"\u1E9E",
        u"\u0149",
        u"\u24D0",
        u"\u2160",
        // combining marks, joiners, format characters, break-rule corner cases
        u"e\u0301",
        u"\u0301",
        u"\u0301\u0301",
        u"\u200D",
        u"\u200C",
        u"\u00AD",
        u"\u0600",
        u"\u0600a",
        u"\uFF9E",
        u"\u1100\u1161\u11A8",
        u"\u0D4E",
        u"\u0903",
        // Indic conjuncts, bare and with a joiner: one cluster under rule GB9c (Unicode 15.1),
        // three under the 15.0 rules the fast path walks by hand. An ICU that brings GB9c
        // makes the reference disagree here, so the walk is updated before anyone is surprised.
        u"\u0915\u094D\u0937",
        u"\u0915\u094D\u200D\u0937",
        // emoji and non-BMP letters
        u"\U0001F44D",
        u"\U0001F468\u200D\U0001F469\u200D\U0001F467",
        u"\U0001F1FA\U0001F1F8",
        u"\U0001F1FA",
        u"\U0001D400",
        u"\U00010400",
        u"\U00010428",
        u"\u00E9t\u00E9",
        u"\u00C9COLE",
        u"\u4E2D\u6587",
        u"\u0645\u0631\u062D\u0628\u0627",
        // lone surrogates
        std::u16string(1, u'\xD800'),
        std::u16string(1, u'\xDC00'),
    };
    return pieces;
}

inline std::vector<std::u16string> const& lengthKeeping()
{
    static std::vector<std::u16string> const fragments {
        u"hello",
        u"World",
        u"iPhone",
        u"McDonald",
        u"don't",
        u"e-mail",
        u"3rd",
        u"the",
        u"of",
        u"and",
        u"a",
        u"up",
        u"to",
        u"NASA",
        u"ASAP",
        u"THE",
        u"OF",
        u"HELLO",
        u"I",
        u"ABC123",
        u"NASA's",
        u"https://Example.com/Path",
        u"www.Site.ORG/x?y=Z.",
        u"http://a.b",
        u"HTTPS://X.IO/A",
        u"Anna.B@Example.COM",
        u"x_y@mail.io",
        u"/Users/anna/Doc.PDF",
        u"~/notes.txt",
        u"C:\\Temp\\a.txt",
        u"/tmp",
        u"/usr/bin",
        u"/users",
        u"~",
        u"#Tag",
        u"@Name_1",
        u"#",
        u"@",
        u"`Code Here`",
        u"`",
        u"iphone",
        u"IPHONE",
        u"app store",
        u"APP STORE",
        u"App",
        u"llc",
        u"u.s.",
        u"USA",
        u"us",
        u"macos",
        u"\u00E9cole",
        u"\u00C9COLE",
        u"\u00FCber",
        u"\u00DCBER",
        u"\u03A3\u039F\u03A6\u0399\u0391\u03A3",
        u"\u03C3\u03BF\u03C6\u03AF\u03B1",
        u"\u00F1and\u00FA",
        u"\u65E5\u672C",
        u"e\u0301",
        u"A\u0308",
        u"\u0301",
        u"\U0001F600",
        u"\U0001F1E9\U0001F1EA",
        u"\U0001F468\u200D\U0001F469\u200D\U0001F467",
        u"\U0001F44D\U0001F3FD",
        std::u16string(1, char16_t(0xD800)),
        std::u16string(1, char16_t(0xDC00)),
        u"\uE001",
        u"\uF8FF",
        u" ",
        u"  ",
        u" ",
        u" ",
        u"\n",
        u"\r\n",
        u"\r",
        u"\t",
        u". ",
        u"! ",
        u"? ",
        u"\u2026 ",
        u", ",
        u"- ",
        u"1. ",
        u"2) ",
        u"\u2022 ",
        u"'",
        u"-",
        u"\"",
        u"(",
        u")",
        u":",
        u"0",
        u"42",
    };
    return fragments;
}

inline std::vector<std::u16string> const& longerUppercase()
{
    static std::vector<std::u16string> const fragments { u"stra\u00DFe", u"\u00DF", u"\uFB01le", u"\u0149" };
    return fragments;
}

inline std::vector<std::u16string> const& markMaking()
{
    static std::vector<std::u16string> const fragments { u"\u0130stanbul", u"\u0130" };
    return fragments;
}

inline std::vector<std::u16string> const& lineUnits()
{
    static std::vector<std::u16string> const units { u"a", u"B", u"1", u" ", u" ", u"\t", u"\n", u"\n", u"\r",
        u"\u00A0", u"\u200B", u"\u2028", u"\u3000", u"\u0085", u"\u2022", u"\u00E9" };
    return units;
}

} // namespace pieces

// The pieces of these families, in the order of the families above.
inline std::vector<std::u16string> const& hostilePieces(Pieces families)
{
    static std::map<Pieces, std::vector<std::u16string>> chosen;
    auto [found, added] = chosen.try_emplace(families);
    if (added) {
        auto const has = [families](Pieces family) {
            return (static_cast<unsigned>(families) & static_cast<unsigned>(family)) != 0;
        };
        for (auto [family, list] : { std::pair { Pieces::breakers, &pieces::breakers },
                 std::pair { Pieces::lengthKeeping, &pieces::lengthKeeping },
                 std::pair { Pieces::longerUppercase, &pieces::longerUppercase },
                 std::pair { Pieces::markMaking, &pieces::markMaking },
                 std::pair { Pieces::lineUnits, &pieces::lineUnits } }) {
            if (has(family))
                found->second.insert(found->second.end(), list().begin(), list().end());
        }
    }
    return found->second;
}

} // namespace wordloom::testing
