// SPDX-License-Identifier: MIT
#include "platform/tesseract/Tiles.h"

#include <gtest/gtest.h>

#include <string>

namespace wordloom {
namespace {

// A picture as rows of text: '#' black ink, 'o' a grey panel, 'x' light ink on it, '.' white.
GreyPicture pictureOf(std::vector<std::string> const& rows)
{
    GreyPicture picture;
    picture.height = static_cast<int>(rows.size());
    picture.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (auto const& row : rows)
        for (char pixel : row)
            picture.grey.push_back(pixel == '#' ? 0 : pixel == 'o' ? 100 : pixel == 'x' ? 200 : 255);
    return picture;
}

// Gaps of three columns part blocks, of two rows part lines; rulings are five long and at most
// one thick.
TileRules const rules { 24, 3, 2, 5, 1, 100 };

// The tiles' places and grounds.
std::vector<Tile> tilesOf(std::vector<std::string> const& rows, TileRules const& cut = rules)
{
    auto tiles = textTiles(pictureOf(rows), 255, cut);
    for (auto& tile : tiles)
        tile.ink = 0;
    return tiles;
}

TEST(TilesTest, BlocksAreCutApartAtWideGapsAndRulingsAndEachIsCutToItsInk)
{
    struct Case {
        char const* name;
        std::vector<std::string> rows;
        std::vector<Tile> expected;
    } const cases[] = {
        { "blank", { "......", "......" }, {} },
        { "one block, cut to its ink", { "......", ".##.#.", "......" }, { { 1, 1, 5, 2, 0, 255 } } },
        { "words two apart stay together", { "##..##", "##..##" }, { { 0, 0, 6, 2, 0, 255 } } },
        { "columns three apart are two blocks", { "##...##", "#....##" },
            { { 0, 0, 2, 2, 0, 255 }, { 5, 0, 7, 2, 0, 255 } } },
        { "a ruling between columns is left out", { "##.#.##", "##.#.##", "...#...", "##.#.##", "##.#.##" },
            { { 0, 0, 2, 5, 0, 255 }, { 5, 0, 7, 5, 0, 255 } } },
        { "a ruling across is left out", { "##.##", ".....", "#####", ".....", "#.#.#" },
            { { 0, 0, 5, 1, 0, 255 }, { 0, 4, 5, 5, 0, 255 } } },
        { "a short stroke is a letter, not a ruling", { "#.#", "#.#", "###" }, { { 0, 0, 3, 3, 0, 255 } } },
        { "a line across columns keeps them together", { "###.###", ".......", "##...##", "##...##" },
            { { 0, 0, 7, 4, 0, 255 } } },
        { "a thick bar is no ruling", { "##.##.##", "##.##.##", "##.##.##", "##.##.##", "##.##.##" },
            { { 0, 0, 8, 5, 0, 255 } } },
        // A grey window on a white desktop: its text is cut up on the window's own grey, and a
        // flat square (an icon) holds no text.
        { "a panel on its own ground",
            { "................", ".oooooooo.......", ".oxxoooxo...###.", ".oooooooo...###.",
                "............###." },
            { { 2, 2, 4, 3, 0, 100 }, { 7, 2, 8, 3, 0, 100 } } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(tilesOf(c.rows), c.expected) << c.name;
}

TEST(TilesTest, ATallBlockIsCutBetweenLinesWhereTheInkIsHalved)
{
    TileRules const low { 24, 3, 2, 50, 1, 10 };
    // A heavy line, then four light ones: the halfway row by height would cut between the light
    // lines and leave one engine most of the work.
    std::vector<std::string> const rows { "######", "######", "......", "......", "#.....", "......",
        "......", "#.....", "......", "......", "#.....", "......", "......", "#....." };
    EXPECT_EQ(tilesOf(rows, low), (std::vector<Tile> { { 0, 0, 6, 2, 0, 255 }, { 0, 4, 1, 14, 0, 255 } }));
    // No gap of two rows: the block stays whole, however high.
    std::vector<std::string> const dense { "###", "...", "###", "...", "###", "...", "###", "...", "###",
        "...", "###", "...", "###" };
    EXPECT_EQ(tilesOf(dense, low), (std::vector<Tile> { { 0, 0, 3, 13, 0, 255 } }));
}

TEST(TilesTest, EachTileCountsItsInkAndTilesGoTopToBottomThenLeftToRight)
{
    auto const tiles = textTiles(pictureOf({ "......##", "##......", "##....#." }), 255, rules);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0], (Tile { 6, 0, 8, 3, 3, 255 }));
    EXPECT_EQ(tiles[1], (Tile { 0, 1, 2, 3, 4, 255 }));
}

} // namespace
} // namespace wordloom
