// SPDX-License-Identifier: MIT
#pragma once

// What the transforms must leave as written, known from how a text was made: the generator
// writes protected pieces (links, addresses, paths, tags, code, terms) between plain words,
// each standing alone between spaces or line feeds, and records every piece it wrote. The
// expectation never asks the masking or the term search, so a detector that misses a piece
// fails the check instead of shrinking it.

#include "engine/TextTransformer.h"

#include <rapidcheck.h>

#include <string>
#include <vector>

namespace wordloom::testing {

// One piece written into a text: as written, what the output must hold for it, and the
// option that protects it (none for a protected term, which every kind but Smart Case keeps
// and Smart Case keeps when told to).
struct WrittenPiece {
    std::u16string written;
    std::u16string kept;
    bool TextProtectionOptions::*option { nullptr };
};

struct DescribedText {
    std::u16string text;
    std::vector<WrittenPiece> pieces;
};

// The terms the described texts are transformed with; each is also written in other cases,
// and comes out as listed.
inline std::vector<std::u16string> const& describedTerms()
{
    static std::vector<std::u16string> const terms { u"iPhone", u"JavaScript", u"ChatGPT", u"macOS",
        u"App Store", u"McDonald" };
    return terms;
}

inline std::vector<WrittenPiece> const& protectedPieces()
{
    using O = TextProtectionOptions;
    static std::vector<WrittenPiece> const pieces = [] {
        std::vector<WrittenPiece> list {
            { u"https://example.com/Path/To?Query=One", {}, &O::preserveURLs },
            { u"HTTP://X.IO/A", {}, &O::preserveURLs },
            { u"www.Example.org/Docs", {}, &O::preserveURLs },
            { u"anna.smith@Example.COM", {}, &O::preserveEmails },
            { u"x_y@Mail.io", {}, &O::preserveEmails },
            { u"/Users/anna/Report.PDF", {}, &O::preserveFilePaths },
            { u"/home/lee/Main.cpp", {}, &O::preserveFilePaths },
            { u"~/notes/Todo.txt", {}, &O::preserveFilePaths },
            { u"C:\\Temp\\Build.log", {}, &O::preserveFilePaths },
            { u"#launchDay", {}, &O::preserveHashtagsAndMentions },
            { u"@jordanLee", {}, &O::preserveHashtagsAndMentions },
            { u"#\u00DCber_2", {}, &O::preserveHashtagsAndMentions },
            { u"`Code Here`", {}, &O::preserveCodeLikeTokens },
            { u"`std::Vector<Int>`", {}, &O::preserveCodeLikeTokens },
        };
        for (auto& piece : list)
            piece.kept = piece.written;
        list.push_back({ u"iphone", u"iPhone", nullptr });
        list.push_back({ u"IPHONE", u"iPhone", nullptr });
        list.push_back({ u"javascript", u"JavaScript", nullptr });
        list.push_back({ u"ChatGPT", u"ChatGPT", nullptr });
        list.push_back({ u"MACOS", u"macOS", nullptr });
        list.push_back({ u"app store", u"App Store", nullptr });
        list.push_back({ u"mcdonald", u"McDonald", nullptr });
        return list;
    }();
    return pieces;
}

// Words no detector or term takes, with letters whose case mapping changes their length.
inline std::vector<std::u16string> const& plainWords()
{
    static std::vector<std::u16string> const words { u"the", u"quick", u"Brown", u"FOX", u"of", u"a",
        u"stra\u00DFe", u"\u00FCber", u"\u0394\u03B5\u03BB\u03C4\u03B1", u"\uFB01ne", u"r\u00E9sum\u00E9",
        u"I", u"ok.", u"WHY?", u"42" };
    return words;
}

// Plain words and protected pieces in any order, each followed by a space or a line feed.
inline rc::Gen<DescribedText> describedText()
{
    struct Choice {
        bool isProtected;
        std::size_t index;
        bool lineFeed;
    };
    auto choice = rc::gen::apply(
        [](bool isProtected, std::size_t index, bool lineFeed) {
            return Choice { isProtected, index, lineFeed };
        },
        rc::gen::arbitrary<bool>(), rc::gen::inRange<std::size_t>(0, 1000),
        rc::gen::weightedOneOf<bool>({ { 5, rc::gen::just(false) }, { 1, rc::gen::just(true) } }));
    return rc::gen::map(
        rc::gen::container<std::vector<Choice>>(choice), [](std::vector<Choice> const& choices) {
            DescribedText described;
            for (Choice const& c : choices) {
                if (c.isProtected) {
                    WrittenPiece const& piece = protectedPieces()[c.index % protectedPieces().size()];
                    described.text += piece.written;
                    described.pieces.push_back(piece);
                } else {
                    described.text += plainWords()[c.index % plainWords().size()];
                }
                described.text += c.lineFeed ? u'\n' : u' ';
            }
            return described;
        });
}

// The pieces the output must hold unchanged, in order.
inline std::vector<std::u16string> mustStayUnchanged(
    DescribedText const& described, TextProtectionOptions const& options, TextTransformKind kind)
{
    std::vector<std::u16string> kept;
    for (WrittenPiece const& piece : described.pieces) {
        bool keptHere = piece.option ? options.*(piece.option)
                                     : kind != TextTransformKind::smartCase || options.preserveProtectedTerms;
        if (keptHere)
            kept.push_back(piece.kept);
    }
    return kept;
}

} // namespace wordloom::testing
