// SPDX-License-Identifier: MIT
#include "text/Utf8.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>
#include <unicode/ustring.h>

#include <algorithm>

using namespace wordloom;

namespace {

// The whole input through ICU's strict decoder in one call: what the run-by-run decoder
// must agree with on every input.
std::optional<std::u16string> decodedInOneCall(std::string const& bytes)
{
    // One unit a byte is enough: "é" is two bytes and one unit, "😀" four bytes and two units.
    std::u16string text(bytes.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), &length, bytes.data(),
        static_cast<int32_t>(bytes.size()), &status);
    // Malformed bytes are a failure here, not a replacement. A result that fills the buffer
    // exactly only gives a warning about the missing terminator, which U_FAILURE does not count.
    if (U_FAILURE(status))
        return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// ICU's encoder over the whole text, lone surrogates as U+FFFD: what the chunked encoder must
// agree with byte for byte.
std::string encodedInOneCall(std::u16string const& text)
{
    // Three bytes a unit is the worst case, as a surrogate pair takes four for its two units.
    std::string bytes(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(bytes.data(), static_cast<int32_t>(bytes.size()), &length, text.data(),
        static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    bytes.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return bytes;
}

} // namespace

TEST(Utf8Test, DecodesOrRefusesWholeInputs)
{
    struct Case {
        std::string bytes;
        std::optional<std::u16string> expected;
    };
    // Some literals are split after a hex escape, because the escape would swallow a following hex
    // digit: "\x9f" and "e" would be read as one number. The NUL case passes its length, since a
    // plain literal would end at the NUL.
    Case const cases[] = {
        { "", u"" },
        { "plain ascii", u"plain ascii" },
        { "stra\xc3\x9f"
          "e caf\xc3\xa9",
            u"straße café" },
        { "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa!", u"🇩🇪!" },
        { "cut \xc3", std::nullopt },
        { "cut \xe2\x82 before ascii", std::nullopt },
        { "overlong \xc0\xaf", std::nullopt },
        { "surrogate \xed\xa0\x80", std::nullopt },
        { "stray \x80 continuation", std::nullopt },
        { "\xff\xfe", std::nullopt },
        { std::string("nul\0inside", 10), std::u16string(u"nul\0inside", 10) },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(utf16FromUtf8(c.bytes), c.expected) << c.bytes;
        // The same rows check the validator, which must accept exactly what the decoder accepts.
        EXPECT_EQ(isWellFormedUtf8(c.bytes), c.expected.has_value()) << c.bytes;
    }
}

// The check looks at sixteen bytes at a time: each sequence, good or bad, at every place in
// and across those blocks (and cut by the end of the text) must be judged as ICU judges it.
TEST(Utf8Test, JudgesEverySequenceWhereverItFalls)
{
    std::string const sequences[] = { "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf",
        "\xef\xbf\xbf", "\xed\x9f\xbf", "\xee\x80\x80", "\xe0\xa0\x80", "\xf0\x90\x80\x80", "\xc2\x80",
        "\xdf\xbf", "\xc0\x80", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80", "\xed\xbf\xbf",
        "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xf8\x88\x80\x80\x80", "\xff", "\x80",
        "\xbf\xbf", "\xc3", "\xe2\x82", "\xf0\x9f\x98", "\xc3\xa9\xa9", "\xe2\x82\xac\x80", "\xc3\xc3\xa9",
        "\xe2\xc3\xa9" };
    for (auto const& sequence : sequences) {
        for (std::size_t before = 0; before < 36; ++before) {
            for (std::size_t after : { 0, 1, 2, 3, 17 }) {
                std::string const bytes = std::string(before, 'a') + sequence + std::string(after, 'b');
                EXPECT_EQ(isWellFormedUtf8(bytes), decodedInOneCall(bytes).has_value())
                    << testing::PrintToString(sequence) << " after " << before << ", " << after
                    << " after it";
            }
        }
    }
}

// A text long enough to be checked in stretches by several threads, with a fault planted where
// one stretch meets the next: a sequence cut there must not pass as two well-formed halves.
TEST(Utf8Test, ChecksLargeTextsInStretchesAsWhole)
{
    std::string const euro = "\xe2\x82\xac";
    std::string text;
    while (text.size() < (std::size_t { 8 } << 20))
        text += "plain words " + euro + " ";
    std::size_t const cut = text.size() / 4;
    struct Case {
        char const* what;
        std::string bytes;
        bool wellFormed;
    };
    auto planted = [&](std::size_t at, std::string const& bytes) {
        std::string changed = text;
        changed.replace(at, bytes.size(), bytes);
        return changed;
    };
    Case const cases[] = {
        { "well-formed", text, true },
        { "three-byte sequence across the cut", planted(cut - 1, euro), true },
        { "sequence cut short at the cut", planted(cut - 1, "\xe2\x82 "), false },
        { "continuation bytes alone at the cut", planted(cut - 2, "\x80\x80\x80\x80\x80"), false },
        { "surrogate in the last stretch", planted(text.size() - 4, "\xed\xa0\x80"), false },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(isWellFormedUtf8(c.bytes), c.wellFormed) << c.what;
        for (std::size_t threads : { 2, 4, 7 })
            EXPECT_EQ(isWellFormedUtf8(c.bytes, threads), c.wellFormed) << c.what << " / " << threads;
    }
}

TEST(Utf8Test, LoneSurrogateLeavesAsReplacementCharacter)
{
    std::u16string const text { u'a', char16_t(0xD800), u'b' };
    EXPECT_EQ(utf8FromUtf16(text),
        "a\xef\xbf\xbd"
        "b");
}

RC_GTEST_PROP(Utf8Test, AgreesWithOneCallDecoding, ())
{
    // Well-formed pieces with the odd stray byte: the shape that exercises run boundaries.
    auto const pieces = *rc::gen::container<std::vector<std::string>>(rc::gen::oneOf(
        rc::gen::map(rc::gen::arbitrary<std::u16string>(), [](auto const& t) { return utf8FromUtf16(t); }),
        rc::gen::element<std::string>("a", " ", "é", "€", "😀", "\r\n"),
        rc::gen::map(rc::gen::inRange<std::size_t>(0, 40), [](std::size_t n) { return std::string(n, 'x'); }),
        rc::gen::map(
            rc::gen::arbitrary<unsigned char>(), [](unsigned char b) { return std::string(1, char(b)); })));
    std::string bytes;
    for (auto const& piece : pieces)
        bytes += piece;
    // The joined bytes may be valid even with stray ones among them: C3 followed by A9 is "é". So
    // ICU decides what to expect, not the generator.
    auto const decoded = decodedInOneCall(bytes);
    RC_ASSERT(utf16FromUtf8(bytes) == decoded);
    RC_ASSERT(isWellFormedUtf8(bytes) == decoded.has_value());
    // decodeWellFormedUtf8 checks nothing, so it may only be given bytes that ICU has accepted.
    if (decoded) {
        std::u16string units(bytes.size(), u'\0');
        units.resize(decodeWellFormedUtf8(bytes, units.data()));
        RC_ASSERT(units == *decoded);
    }
}

// Long ASCII runs reach the sixteen-at-a-time loops; the odd other unit breaks them anywhere.
RC_GTEST_PROP(Utf8Test, AgreesWithOneCallEncoding, ())
{
    // The single characters sit where the encoded length changes: U+007F takes one byte, U+0080
    // and U+07FF two, U+0800 and U+FFFF three, "😀" four. The lone surrogates stay lone or join
    // into a pair, depending on their neighbours.
    auto const pieces = *rc::gen::container<std::vector<std::u16string>>(
        rc::gen::oneOf(rc::gen::arbitrary<std::u16string>(),
            rc::gen::map(
                rc::gen::inRange<std::size_t>(0, 40), [](std::size_t n) { return std::u16string(n, u'x'); }),
            rc::gen::element<std::u16string>(u"\u007F", u"\u0080", u"\u07FF", u"\u0800", u"\uFFFF", u"😀",
                u"\xD800", u"\xDC00", u"\xDBFF\xDFFF")));
    std::u16string text;
    for (auto const& piece : pieces)
        text += piece;
    auto const expected = encodedInOneCall(text);
    RC_ASSERT(utf8FromUtf16(text) == expected);
    std::string chunked;
    // The sink has to copy, as the view points into a buffer that the next chunk overwrites.
    encodeUtf8InChunks(text, [&chunked](std::string_view bytes) {
        chunked += bytes;
        return true;
    });
    RC_ASSERT(chunked == expected);
    // The upper bound of inRange is exclusive, so pieces run from 2 units to the whole text; a
    // single unit would leave the range empty.
    if (text.size() > 1) {
        auto const pieceUnits = *rc::gen::inRange<std::size_t>(2, text.size() + 1);
        RC_ASSERT(detail::utf8FromUtf16InPieces(text, pieceUnits) == expected);
    }
}

RC_GTEST_PROP(Utf8Test, RoundTripsWellFormedText, (std::u16string text))
{
    // The text may hold lone surrogates, which leave as U+FFFD, so the second encoding is compared
    // with the first and not the decoded text with the original.
    auto const bytes = utf8FromUtf16(text);
    auto const back = utf16FromUtf8(bytes);
    RC_ASSERT(back.has_value());
    RC_ASSERT(utf8FromUtf16(*back) == bytes);
}

// Texts beyond ICU's 32-bit lengths are encoded piece by piece; no seam may change a byte.
RC_GTEST_PROP(Utf8Test, EncodingInPiecesChangesNothing, (std::u16string text))
{
    // Pieces of 2 to 5 units put seams even into short texts.
    auto const pieceUnits = *rc::gen::inRange<std::size_t>(2, 6);
    // Endings that a seam could split. With pieces of 2, "a😀" has its lead surrogate at the edge,
    // so the first piece shrinks to "a" and the pair goes whole into the next.
    text += *rc::gen::element<std::u16string>(u"😀", u"\xD800", u"\xDC00\xD800", u"");
    RC_ASSERT(detail::utf8FromUtf16InPieces(text, pieceUnits) == utf8FromUtf16(text));
}

// The builder takes a text in pieces cut anywhere (between the halves of a pair too), as
// whole runs or unit by unit, with raw ASCII written into its room: the bytes must be those
// of the joined text. ASCII runs of every length up to past the short pieces, each ended by one
// other unit, meet the copy of whole blocks of ASCII at each place it may stop.
RC_GTEST_PROP(Utf8Test, BuilderEncodesPiecesAsTheJoinedText, ())
{
    auto const asciiRunThenUnit
        = rc::gen::map(rc::gen::pair(rc::gen::inRange<std::size_t>(0, 40),
                           rc::gen::element<char16_t>(u'z', u'\u00E9', u'\u0800', u'\xD83D', u'\xDC00')),
            [](std::pair<std::size_t, char16_t> const& run) {
                std::u16string piece(run.first, u'a');
                piece.push_back(run.second);
                return piece;
            });
    auto const pieces = *rc::gen::container<std::vector<std::u16string>>(rc::gen::oneOf(
        rc::gen::arbitrary<std::u16string>(),
        rc::gen::element<std::u16string>(u"x", u"\u07FF", u"\u0800", u"\xD83D", u"\xDE00", u"😀", u"\xDC00"),
        asciiRunThenUnit));
    auto const expectedBytes = *rc::gen::inRange<std::size_t>(0, 8);
    Utf8Builder builder(expectedBytes);
    std::u16string joined;
    for (auto const& piece : pieces) {
        joined += piece;
        switch (*rc::gen::inRange(0, 3)) {
        case 0:
            builder.append(std::u16string_view(piece));
            break;
        case 1:
            for (char16_t unit : piece)
                builder.append(unit);
            break;
        default:
            if (std::all_of(piece.begin(), piece.end(), [](char16_t unit) { return unit < 0x80; })) {
                char* room = builder.room(piece.size());
                std::copy(piece.begin(), piece.end(), room);
                builder.wrote(piece.size());
            } else {
                builder.append(std::u16string_view(piece));
            }
        }
    }
    RC_ASSERT(builder.take() == encodedInOneCall(joined));
}
