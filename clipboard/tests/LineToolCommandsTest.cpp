// SPDX-License-Identifier: MIT
#include "clipboard/LineToolCommands.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

namespace wordloom {

// Checks the step between a user's entry and a line tool. Preparing a command yields a function to
// run, a message that refuses the entry, or neither; running the function yields text to write or
// a failure message. The two helpers below take these stages apart for the tests. This printer
// stands outside the unnamed namespace because argument-dependent lookup, by which GoogleTest
// finds it, would not look in there for a type declared outside.
void PrintTo(LineToolResult const& result, std::ostream* out)
{
    if (result.newText)
        *out << "write \"" << utf8FromUtf16(*result.newText) << "\"";
    if (result.failureMessage)
        *out << "fail \"" << utf8FromUtf16(*result.failureMessage) << "\"";
}

namespace {

// A prepared command must not be ready and refused at once. It may be neither, which gives an
// empty optional here.
std::optional<std::u16string> refusal(PreparedLineTool const& prepared)
{
    EXPECT_FALSE(prepared.run && prepared.failureMessage) << "both ready and refused";
    return prepared.failureMessage;
}

LineToolResult runOver(PreparedLineTool const& prepared, std::u16string_view text)
{
    EXPECT_TRUE(prepared.run);
    EXPECT_FALSE(prepared.failureMessage);
    // EXPECT does not end the test, so without this return an empty optional would be
    // dereferenced.
    if (!prepared.run)
        return {};
    return (*prepared.run)(text);
}

} // namespace

TEST(LineToolCommands, EntriesAreRefusedWithTheirMessages)
{
    struct Case {
        char const* name;
        PreparedLineTool prepared;
        std::u16string_view message;
    };
    std::vector<Case> cases;
    // The custom entries are trimmed before the check for emptiness, so blank ones are refused
    // too. prepareSplitLines takes its delimiter untrimmed and accepts a lone space.
    cases.push_back(
        { "empty custom delimiter", prepareSplitLinesWithCustomDelimiter(u""), u"Enter a delimiter." });
    cases.push_back({ "space delimiter", prepareSplitLinesWithCustomDelimiter(u" "), u"Enter a delimiter." });
    cases.push_back(
        { "newline delimiter", prepareSplitLinesWithCustomDelimiter(u"\n\u3000"), u"Enter a delimiter." });
    cases.push_back({ "empty delimiter", prepareSplitLines(u""), u"Enter a delimiter." });
    cases.push_back(
        { "empty pattern", prepareLinesMatchingCustomPattern(u" \n"), u"Enter a regex pattern." });
    // An invalid pattern is refused at preparation, before there is a text to run over.
    cases.push_back(
        { "bad custom pattern", prepareLinesMatchingCustomPattern(u"["), u"Invalid regular expression." });
    cases.push_back({ "bad pattern", prepareLinesMatching(u"(?<name"), u"Invalid regular expression." });
    cases.push_back({ "empty query", prepareLinesContaining(u" \r\n\u2029"), u"Enter text to match." });
    for (auto const& c : cases)
        EXPECT_EQ(refusal(c.prepared), std::u16string(c.message)) << c.name;
}

TEST(LineToolCommands, UsableTextIsCheckedFirst)
{
    EXPECT_EQ(usableTextFailure(false), u"Clipboard does not contain text.");
    EXPECT_EQ(usableTextFailure(true), std::nullopt);
}

TEST(LineToolCommands, EntriesAreTrimmedOfSpacesAndNewlines)
{
    // The entry is trimmed to a bare bar, and the tool then trims each piece, so the spaces around
    // the first bar vanish as well.
    EXPECT_EQ(runOver(prepareSplitLinesWithCustomDelimiter(u" | \n"), u"a | b|c"),
        LineToolResult::write(u"a\nb\nc"));
    EXPECT_EQ(runOver(prepareLinesMatchingCustomPattern(u"  ^\\d \n"), u"1 a\n12\n"),
        LineToolResult::write(u"1 a\n12"));
    EXPECT_EQ(runOver(prepareLinesContaining(u"\u3000 b\n"), u"ab\nb c\nc b"),
        LineToolResult::write(u"ab\nb c\nc b"));
    // The space inside the entry stays, so bc without one does not match.
    EXPECT_EQ(runOver(prepareLinesContaining(u" b c "), u"ab\nb c\nbc"), LineToolResult::write(u"b c"));
    // A tab is a space but not one of the spaces and newlines trimmed from entries.
    EXPECT_EQ(
        runOver(prepareSplitLinesWithCustomDelimiter(u" \t "), u"a\tb"), LineToolResult::write(u"a\nb"));
}

TEST(LineToolCommands, GivenDelimitersAndSeparatorsAreUsedAsTheyAre)
{
    EXPECT_EQ(runOver(prepareSplitLines(u" "), u"a b  c"), LineToolResult::write(u"a\nb\n\nc"));
    EXPECT_EQ(runOver(prepareSplitLines(u"\t"), u"a\tb"), LineToolResult::write(u"a\nb"));
    EXPECT_EQ(runOver(prepareJoinLines(u" - "), u"a\n\nb\n"), LineToolResult::write(u"a - b"));
}

TEST(LineToolCommands, MatchingWithoutMatchesWritesTheEmptyText)
{
    auto email = presetPattern(RegexPreset::emailAddress);
    ASSERT_TRUE(email);
    // No match is a result, not a failure: the empty optional from linesMatching becomes an empty
    // text.
    EXPECT_EQ(runOver(prepareLinesMatching(*email), u"no address\nhere"), LineToolResult::write(u""));
}

TEST(LineToolCommands, RunawayPatternIsReportedNotWritten)
{
    // The nested quantifiers can divide 40 letters in about 2^39 ways before the final mark rules
    // them all out, so a limit has to end the match.
    auto result = runOver(prepareLinesMatching(u"(a+)+$"), std::u16string(40, u'a') + u"!");
    EXPECT_EQ(result, LineToolResult::fail(u"Regular expression took too long to match."));
}

TEST(LineToolCommands, FindAndReplace)
{
    // An empty search string is neither run nor refused: there is no function and no message.
    auto silent = prepareFindAndReplace({ u"", u"x", false });
    EXPECT_FALSE(silent.run);
    EXPECT_FALSE(silent.failureMessage);
    // The find string is not trimmed: a lone space is a real search.
    EXPECT_EQ(runOver(prepareFindAndReplace({ u" ", u"_", true }), u"a b"), LineToolResult::write(u"a_b"));
    EXPECT_EQ(runOver(prepareFindAndReplace({ u"x", u"y", false }), u"abc"), LineToolResult::write(u"abc"));
    EXPECT_EQ(runOver(prepareFindAndReplace({ u"A", u"", false }), u"aAa"), LineToolResult::write(u""));
}

TEST(LineToolCommands, PromptFreeCommandsRunTheirTool)
{
    std::u16string const text = u"b\n\nB\na\n";
    // Compared with the tool's own output, so this shows which tool is called and leaves the order
    // itself to that tool's tests.
    EXPECT_EQ(runOver(prepareSortLines(), text), LineToolResult::write(sortedLines(text)));
    EXPECT_EQ(runOver(prepareRemoveDuplicateLines(), u"a\na\n"), LineToolResult::write(u"a\n"));
    EXPECT_EQ(runOver(prepareRemoveEmptyLines(), text), LineToolResult::write(u"b\nB\na\n"));
    EXPECT_EQ(
        runOver(prepareNumberLines(NumberingStyle::zeroPaddedPeriod), u"a"), LineToolResult::write(u"01. a"));
    EXPECT_EQ(runOver(prepareBulletLines(), u"a"), LineToolResult::write(u"\u2022 a"));
    EXPECT_EQ(runOver(prepareFixWhitespace(), u" a  b \n"), LineToolResult::write(u"a b"));
}

} // namespace wordloom
