// SPDX-License-Identifier: MIT
#include "capture/RecognizedText.h"
#include "capture/TextRecognition.h"
#include "platform/memory/MemoryTextRecognizer.h"

#include <gtest/gtest.h>

#include <random>

namespace wordloom {
namespace {

// Checks the path from recognised fragments to clipboard text: sorting them into lines, joining
// them, and cleaning up white space, first step by step and then through performTextRecognition
// with a scripted recogniser. Boxes are given as fractions of the image with y growing upwards, so
// a larger y is read first. Fragments whose heights nearly match share a line and are ordered by
// x.
RecognizedFragment fragment(char16_t const* text, double x, double y, double width, double height)
{
    return { { x, y, width, height }, text };
}

TEST(RecognizedTextTest, AssemblesFragmentsIntoLinesInReadingOrder)
{
    // In the drifting case "three" is the highest box, yet it comes last: it is 0.02 from "two",
    // close enough to be ordered by x. It is 0.04 from the anchor "one", too far to join that
    // line.
    struct Case {
        char const* name;
        std::vector<RecognizedFragment> fragments;
        char16_t const* text;
    } cases[] = {
        { "none", {}, u"" },
        { "the worked example",
            { fragment(u"Hello", 0.10, 0.80, 0.20, 0.05), fragment(u"world", 0.40, 0.81, 0.20, 0.05),
                fragment(u"Second line", 0.10, 0.60, 0.30, 0.05) },
            u"Hello world\nSecond line" },
        { "the worked example, shuffled",
            { fragment(u"Second line", 0.10, 0.60, 0.30, 0.05), fragment(u"world", 0.40, 0.81, 0.20, 0.05),
                fragment(u"Hello", 0.10, 0.80, 0.20, 0.05) },
            u"Hello world\nSecond line" },
        // Heights below 0.012 still get 0.0072 of tolerance.
        { "tiny text 0.0071 apart is one line",
            { fragment(u"b", 0.5, 0.5071, 0.1, 0.005), fragment(u"a", 0.1, 0.5, 0.1, 0.005) }, u"a b" },
        { "tiny text 0.0073 apart is two lines",
            { fragment(u"b", 0.5, 0.5073, 0.1, 0.005), fragment(u"a", 0.1, 0.5, 0.1, 0.005) }, u"b\na" },
        // Two columns: each row of both columns reads as one line.
        { "two columns",
            { fragment(u"Left one", 0.05, 0.8, 0.3, 0.05), fragment(u"Left two", 0.05, 0.7, 0.3, 0.05),
                fragment(u"Right one", 0.55, 0.8, 0.3, 0.05), fragment(u"Right two", 0.55, 0.7, 0.3, 0.05) },
            u"Left one Right one\nLeft two Right two" },
        // The line's first fragment stays its anchor: a third fragment close to the second but
        // too far from the first starts a new line.
        { "a drifting line keeps its first fragment as anchor",
            { fragment(u"one", 0.1, 0.50, 0.1, 0.05), fragment(u"two", 0.3, 0.52, 0.1, 0.05),
                fragment(u"three", 0.5, 0.54, 0.1, 0.05) },
            u"one two\nthree" },
    };
    for (auto& c : cases)
        EXPECT_EQ(assembleRecognizedLines(c.fragments), c.text) << c.name;
}

// Nearly-on-one-line fragments make the comparison non-transitive: a ≈ b and b ≈ c, but a is
// well above c. A general-purpose sort may then misbehave; ours must finish with every
// fragment once.
TEST(RecognizedTextTest, NonTransitiveNeighboursAreSortedSafely)
{
    std::vector<RecognizedFragment> fragments;
    // The fixed seed gives the same fragments on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 0.9);
    std::uniform_real_distribution<double> drift(0, 0.02);
    double y = 0.9;
    for (int i = 0; i < 400; ++i) {
        // A step is below 0.02 while boxes are 0.03 high, so neighbours count as level but boxes
        // further apart do not. Over 400 steps y falls far below 0, which does not matter here, as
        // only the differences count.
        y -= drift(random);
        fragments.push_back(
            { { x(random), y, 0.05, 0.03 }, std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) });
    }
    auto text = assembleRecognizedLines(fragments);
    std::size_t letters = 0;
    // Spaces and line breaks between fragments are skipped. Letters repeat after 26 fragments, so
    // the test compares totals, not which letters appear.
    for (char16_t unit : text)
        letters += unit >= u'A' && unit <= u'Z';
    EXPECT_EQ(letters, fragments.size());

    // The smallest such case, in the order a stable insertion sort leaves it.
    std::vector<RecognizedFragment> three { fragment(u"c", 0.1, 0.50, 0.1, 0.05),
        fragment(u"a", 0.3, 0.54, 0.1, 0.05), fragment(u"b", 0.2, 0.52, 0.1, 0.05) };
    // Here a goes before c, being 0.04 higher. Then b is compared with c first, is only 0.02 away
    // and lies to its right, so it stays behind c. The lines follow from a, c, b: c is too far
    // from a, and b joins c.
    EXPECT_EQ(assembleRecognizedLines(three), u"a\nc b");
}

TEST(RecognizedTextTest, NormalisesLinesAndBlankRuns)
{
    // Each line is trimmed, a run of blank lines shrinks to one, and blank lines at either end
    // vanish. A carriage return with its line feed is a single break, or "a\r\nb" would gain an
    // empty line. Spaces inside a line are left alone.
    struct Case {
        char16_t const* input;
        char16_t const* output;
    } cases[] = {
        { u"", u"" },
        { u"  one  \n\ttwo\t", u"one\ntwo" },
        { u"\n\n  \nfirst\n\n\n \t\nsecond\n\n", u"first\n\nsecond" },
        { u"a\r\nb\rc\u2028d\u2029e\u0085f", u"a\nb\nc\nd\ne\nf" },
        { u"a\r\n\r\nb", u"a\n\nb" },
        { u"\u00a0\u3000wide\u2003", u"wide" },
        { u"inner  spaces stay", u"inner  spaces stay" },
        { u" \n \t \n", u"" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(normalizeRecognizedText(c.input), c.output) << std::u16string_view(c.input).size();
}

TEST(RecognizedTextTest, RecognitionDropsBlankFragmentsAndPassesErrorsOn)
{
    MemoryTextRecognizer recognizer;
    // Fragments must be trimmed before they are joined. " Total: " and "42" would otherwise meet
    // with two spaces, which the later clean-up keeps. The blank fragment at the top must leave no
    // empty line behind.
    recognizer.answerNext(std::vector<RecognizedFragment> { fragment(u"  \n ", 0.1, 0.9, 0.2, 0.05),
        fragment(u" Total: ", 0.1, 0.5, 0.2, 0.05), fragment(u"42\n\n\n", 0.4, 0.5, 0.1, 0.05),
        fragment(u"line one\n\n\n\nline two", 0.1, 0.2, 0.5, 0.1) });
    recognizer.answerNext(RecognitionError::timedOut);
    PixelImage image { 4, 2, 16, PixelImage::Format::xrgb32,
        std::make_shared<std::vector<std::uint8_t>>(32) };

    EXPECT_EQ(performTextRecognition(recognizer, image, 2),
        TextRecognitionResult(u"Total: 42\nline one\n\nline two"));
    EXPECT_EQ(
        performTextRecognition(recognizer, image, 1), TextRecognitionResult(RecognitionError::timedOut));
    // Both scripted answers are used up by now, and the recogniser then reports no fragments,
    // which is an empty text and not an error.
    EXPECT_EQ(performTextRecognition(recognizer, image, 1), TextRecognitionResult(u""));
    // The call that timed out is recorded as well.
    ASSERT_EQ(recognizer.calls().size(), 3u);
    EXPECT_EQ(recognizer.calls()[0].pixelsPerPoint, 2);
    EXPECT_EQ(recognizer.calls()[0].width, 4);
}

} // namespace
} // namespace wordloom
