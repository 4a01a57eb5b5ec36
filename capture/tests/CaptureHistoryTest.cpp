// SPDX-License-Identifier: MIT
#include "capture/CaptureHistory.h"

#include "platform/memory/MemoryUserDefaults.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace wordloom {
namespace {

// Checks how the capture history orders, limits, stores and reloads its items, then how menu
// titles are cut and identifiers parsed. The fixture owns one in-memory defaults store that each
// history it makes shares, so making a second history stands for a restart of the app. Tests can
// plant raw bytes in that store before making a history, or read them back after a change. The
// clock is a counter in the fixture, which makes capture times predictable.
class CaptureHistoryTest : public ::testing::Test {
protected:
    CaptureHistory makeHistory()
    {
        // The clock moves on 1.5 before it answers, so a later reading is strictly greater. The
        // callback holds this, so a history must not outlive its fixture.
        return CaptureHistory(defaults, [this] { return now += 1.5; });
    }
    std::optional<std::string> storedBytes() const
    {
        // Gives nullopt when the key holds no data value, which tells "never written" from an
        // empty array.
        auto data = defaults.dataForKey(CaptureHistory::defaultsKey);
        return data ? std::optional(data->bytes) : std::nullopt;
    }
    void store(std::string json)
    {
        defaults.setObject(DefaultsData { std::move(json) }, CaptureHistory::defaultsKey);
    }

    MemoryUserDefaults defaults;
    double now { 787000000.25 };
};

std::vector<std::u16string> textsOf(CaptureHistory const& history)
{
    std::vector<std::u16string> texts;
    for (auto const& item : history.items())
        texts.push_back(item.text);
    return texts;
}

TEST_F(CaptureHistoryTest, AddingTheSameTextAgainMovesItToTheTopWithANewIdentity)
{
    auto history = makeHistory();
    history.add(u"abc");
    // This has to be a copy, because the adds that follow rearrange the items.
    auto first = history.items().front();
    history.add(u"other");
    history.add(u"abc");

    ASSERT_EQ(textsOf(history), (std::vector<std::u16string> { u"abc", u"other" }));
    EXPECT_NE(history.items().front().id, first.id);
    EXPECT_GT(history.items().front().capturedAt, first.capturedAt);
}

TEST_F(CaptureHistoryTest, TextsThatDifferOnlyInSurroundingSpaceOrCaseAreKeptApart)
{
    auto history = makeHistory();
    history.add(u"abc");
    history.add(u"abc ");
    history.add(u"ABC");
    EXPECT_EQ(textsOf(history), (std::vector<std::u16string> { u"ABC", u"abc ", u"abc" }));
}

TEST_F(CaptureHistoryTest, CanonicallyEquivalentTextsCountAsTheSame)
{
    auto history = makeHistory();
    history.add(u"caf\u00E9");
    history.add(u"cafe\u0301");
    // The composed and the decomposed spelling match, and the one added last is kept as it was
    // typed, not in a normalised form.
    EXPECT_EQ(textsOf(history), (std::vector<std::u16string> { u"cafe\u0301" }));
}

TEST_F(CaptureHistoryTest, BlankTextChangesNothingAndWritesNothing)
{
    auto history = makeHistory();
    // Blank covers Unicode white space too, here a line separator and a no-break space.
    history.add(u" \n\t\u2028\u00A0");
    history.add(u"");
    EXPECT_TRUE(history.items().empty());
    EXPECT_FALSE(defaults.objectForKey(CaptureHistory::defaultsKey));
}

TEST_F(CaptureHistoryTest, TheEleventhAdditionDropsTheOldest)
{
    auto history = makeHistory();
    // From a to k there are eleven letters, so a is the one that falls out and b becomes the
    // oldest.
    for (char16_t c = u'a'; c <= u'k'; ++c)
        history.add(std::u16string(1, c));
    auto texts = textsOf(history);
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts.front(), u"k");
    EXPECT_EQ(texts.back(), u"b");
}

TEST_F(CaptureHistoryTest, ItemsSurviveARestartExactly)
{
    {
        // The inner block ends the first history before the second is made, so only the stored
        // bytes can carry the items across.
        auto history = makeHistory();
        history.add(u"first line\nsecond/line \u00E9\U0001F600");
        history.add(u"two");
    }
    auto firstRun = CaptureHistory::decode(*storedBytes());
    auto history = makeHistory();
    ASSERT_TRUE(firstRun);
    // Whole items are compared, so identifiers and capture times must come back exactly, not just
    // the texts.
    EXPECT_EQ(history.items(), *firstRun);
    EXPECT_EQ(textsOf(history),
        (std::vector<std::u16string> { u"two", u"first line\nsecond/line \u00E9\U0001F600" }));
}

TEST_F(CaptureHistoryTest, StoredFormIsACompactArrayOfThreeMembersNewestFirst)
{
    auto history = makeHistory();
    history.add(u"a/b");
    history.add(u"c");
    auto bytes = storedBytes();
    ASSERT_TRUE(bytes);
    // Neither text contains a space or line break, so one found here could only come from the
    // formatting.
    EXPECT_EQ(bytes->find_first_of(" \n"), std::string::npos);
    // The escaped slash has to be looked for in the raw bytes, since parsing turns it back into a
    // plain one.
    EXPECT_NE(bytes->find(R"("a\/b")"), std::string::npos);

    auto json = nlohmann::json::parse(*bytes);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["text"], "c");
    EXPECT_EQ(json[1]["text"], "a/b");
    EXPECT_EQ(json[0].size(), 3u);
    // The clock is read once per add: 787000000.25 + 2 × 1.5 = 787000003.25 for the second item.
    EXPECT_DOUBLE_EQ(json[0]["capturedAt"].get<double>(), 787000003.25);
    auto id = json[0]["id"].get<std::string>();
    EXPECT_EQ(id, history.items().front().id.toString());
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos) << id;
}

TEST_F(CaptureHistoryTest, LoadingAcceptsLowerCaseIdsIntegralDatesAndExtraMembers)
{
    store(R"([{"id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","text":"hello","capturedAt":700,"extra":1}])");
    auto history = makeHistory();
    ASSERT_EQ(history.items().size(), 1u);
    EXPECT_EQ(history.items()[0].capturedAt, 700.0);
    auto id = Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    ASSERT_TRUE(id);
    // The lower-case stored identifier is found through its upper-case spelling, because both
    // parse to the same bytes.
    EXPECT_EQ(history.text(*id), u"hello");
}

TEST_F(CaptureHistoryTest, UnreadableStoredValuesGiveAnEmptyHistoryAndStayUntouched)
{
    // One bad member spoils the whole list. The last identifier has the right length of 36 but no
    // hyphens, so it passes the length check and fails at position 8.
    std::string const cases[] = {
        "not json",
        R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"x","capturedAt":1})",
        R"([{"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"x"}])",
        R"([{"id":"not-a-uuid","text":"x","capturedAt":1}])",
        R"([{"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":7,"capturedAt":1}])",
        R"([{"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","text":"x","capturedAt":"1"}])",
        R"([{"id":"0A1B2C3D4E5F4A6B8C7D9E0F1A2B3C4D0000","text":"x","capturedAt":1}])",
    };
    for (auto const& json : cases) {
        store(json);
        auto history = makeHistory();
        EXPECT_TRUE(history.items().empty()) << json;
        // Clearing a history that loaded as empty must not write, or it would replace the
        // unreadable value with an empty array.
        history.clear();
        EXPECT_EQ(storedBytes(), json);
    }
}

TEST_F(CaptureHistoryTest, AValueOfAnotherKindReadsAsEmpty)
{
    // The text is a valid array, but it is stored as a string rather than as DefaultsData.
    defaults.setObject(std::string(R"([])"), CaptureHistory::defaultsKey);
    EXPECT_TRUE(makeHistory().items().empty());
}

TEST_F(CaptureHistoryTest, ALongStoredListIsCutToTenOnLoadAndWrittenBackAtTheNextSave)
{
    std::vector<CaptureHistoryItem> twelve;
    // Dates rise along the list, the reverse of newest first, so the test also shows that loading
    // keeps the stored order and does not sort by date.
    for (int i = 0; i < 12; ++i)
        twelve.push_back(
            { Uuid::random(), u"item " + std::u16string(1, static_cast<char16_t>(u'a' + i)), 1.0 * i });
    store(*CaptureHistory::encode(twelve));

    auto history = makeHistory();
    ASSERT_EQ(history.items(), std::vector(twelve.begin(), twelve.begin() + 10));
    history.add(u"new");
    auto stored = CaptureHistory::decode(*storedBytes());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 10u);
    // The new item takes the first place and items 0 to 8 the other nine, which pushes out item 9.
    EXPECT_EQ(stored->back(), twelve[8]);
}

TEST_F(CaptureHistoryTest, ClearingWritesAnEmptyArrayButAnEmptyHistoryIsNotTouched)
{
    auto history = makeHistory();
    history.clear();
    EXPECT_FALSE(defaults.objectForKey(CaptureHistory::defaultsKey));

    history.add(u"x");
    history.clear();
    EXPECT_TRUE(history.items().empty());
    // Clearing leaves the key in place with an empty array instead of removing it.
    EXPECT_EQ(storedBytes(), "[]");
}

TEST_F(CaptureHistoryTest, TextForAnIdentifierFindsOnlyKnownItemsAndLeavesTheOrder)
{
    auto history = makeHistory();
    history.add(u"older");
    history.add(u"newer");
    auto older = history.items()[1];
    EXPECT_EQ(history.text(older.id), u"older");
    EXPECT_EQ(history.text(Uuid::random()), std::nullopt);
    // Unlike adding the same text again, looking an item up does not move it to the top.
    EXPECT_EQ(history.items()[1], older);
}

TEST_F(CaptureHistoryTest, EveryChangeIsAnnounced)
{
    auto history = makeHistory();
    int changes = 0;
    history.setOnChange([&] { ++changes; });
    history.add(u"x");
    history.add(u"   ");
    history.clear();
    history.clear();
    // Only the first add and the first clear count. The blank text and the second clear change
    // nothing, so they stay silent.
    EXPECT_EQ(changes, 2);
}

TEST(CaptureHistoryMenuTitle, CollapsesWhiteSpaceAndCutsAtTheLimit)
{
    std::u16string const letters57(57, u'x');
    // The ellipsis counts towards the limit: 57 letters become 55 and the ellipsis, 56 in all. In
    // the last case 54 letters, the accented letter and the family make 56, so the z forces a cut
    // that removes the whole family and never splits it.
    struct Case {
        std::u16string text;
        std::u16string title;
    } const cases[] = {
        { u"Total:\n42", u"Total: 42" },
        { u"  lead\t\ttab\r\nend  ", u"lead tab end" },
        { u"a\u00A0\u2003b\u2029c", u"a b c" },
        { u" \n\t ", u"Captured Text" },
        { u"", u"Captured Text" },
        { letters57.substr(0, 56), letters57.substr(0, 56) },
        { letters57, letters57.substr(0, 55) + u"\u2026" },
        // A family emoji and an accented letter are one character each.
        { std::u16string(54, u'x') + u"e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467",
            std::u16string(54, u'x') + u"e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467" },
        { std::u16string(54, u'x') + u"e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467z",
            std::u16string(54, u'x') + u"e\u0301\u2026" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(CaptureHistory::menuTitle(c.text, 56), c.title) << utf8FromUtf16(c.text);
}

TEST(CaptureHistoryUuid, ParsesTheCanonicalFormOnly)
{
    auto id = Uuid::random();
    EXPECT_EQ(Uuid::parse(id.toString()), id);
    auto lower = id.toString();
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Uuid::parse(lower), id);
    // Index 14 is the first digit after the second hyphen, the high half of byte 6, where the
    // version stands.
    EXPECT_EQ(id.toString()[14], '4');
    // In order: empty, one digit short, one digit too many, a wrong separator, a letter beyond F,
    // and a brace in place of a digit.
    for (auto const* bad : { "", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4",
             "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4DD", "0A1B2C3D_4E5F-4A6B-8C7D-9E0F1A2B3C4D",
             "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4G", "{A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D" })
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    EXPECT_NE(Uuid::random(), Uuid::random());
}

} // namespace
} // namespace wordloom
