// SPDX-License-Identifier: MIT
#include "platform/tesseract/Tiles.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace wordloom {

namespace {

// Splits a grey picture into tiles around its ink by cutting it recursively. Each region is
// counted for ink against its ground, trimmed to that ink, and then taken as a panel with a ground
// of its own, parted into columns, parted into rows, or kept as a tile, in that order of
// preference. The pieces of a cut go through the same steps again, so a column can hold rows and a
// row can hold columns. Regions are half-open and in picture coordinates, while profiles and
// separators count from the region's own left or top edge. The finished tiles are sorted from top
// to bottom.
struct Region {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(Region const&) const = default;
};

// Ink per column and per row of a region.
struct Profiles {
    std::vector<int> columns;
    std::vector<int> rows;
};

// A run [begin, end) of columns (or rows) of a region that separate what lies either side.
struct Separator {
    int begin { 0 };
    int end { 0 };
    bool ruling { false };
    int middle() const { return begin + (end - begin) / 2; }
};

// The pieces of [0, size) between the separators.
std::vector<std::pair<int, int>> piecesBetween(std::vector<Separator> const& cuts, int size)
{
    // The cuts must be in ascending order and must not overlap. A cut of no width parts two pieces
    // without dropping a line: cuts [0, 2) and [10, 10) in a size of 20 give [2, 10) and [10, 20).
    std::vector<std::pair<int, int>> pieces;
    int start = 0;
    for (auto const& cut : cuts) {
        if (cut.begin > start)
            pieces.emplace_back(start, cut.begin);
        start = cut.end;
    }
    if (start < size)
        pieces.emplace_back(start, size);
    return pieces;
}

// Gives the profile's size when no line has ink, which `cut` uses to recognise a blank region.
int firstInked(std::vector<int> const& profile)
{
    return static_cast<int>(
        std::find_if(profile.begin(), profile.end(), [](int ink) { return ink; }) - profile.begin());
}

int pastLastInked(std::vector<int> const& profile)
{
    return static_cast<int>(
        profile.rend() - std::find_if(profile.rbegin(), profile.rend(), [](int ink) { return ink; }));
}

// The recursion ends because each cut leaves pieces smaller than the region, and a panel is
// retried on its new ground with the panel test off. That test is on again for the pieces, so a
// panel inside a panel is still found.
class Cutter {
public:
    Cutter(GreyPicture const& picture, TileRules const& rules)
        : m_picture(picture)
        , m_rules(rules)
    {
    }

    // `mayBePanel` is false for a panel already taken on its own ground, so that a ring of
    // mixed shades is not taken for a panel again and again.
    void cut(Region region, int ground, bool mayBePanel = true)
    {
        if (region.width() <= 0 || region.height() <= 0)
            return;
        Profiles profiles = profilesOf(region, ground);
        // With no inked row there is no inked column either, so from here on both profiles have a
        // first and a last inked line.
        if (firstInked(profiles.rows) == region.height())
            return;
        region = cutToInk(region, profiles);
        if (auto const panel = mayBePanel ? panelGround(region, ground) : std::nullopt) {
            // The profiles counted ink against the old ground, so the panel starts over and is
            // counted and trimmed afresh against its own.
            cut(region, *panel, false);
            return;
        }
        // A true result means the pieces have already been cut and have added their own tiles;
        // adding this region too would have its text read twice.
        if (cutColumns(region, profiles, ground) || cutRows(region, profiles, ground))
            return;
        long long ink = 0;
        for (int inRow : profiles.rows)
            ink += inRow;
        m_tiles.push_back({ region.left, region.top, region.right, region.bottom, ink, ground });
    }

    std::vector<Tile> take() { return std::move(m_tiles); }

private:
    bool isInk(std::uint8_t grey, int ground) const
    {
        // Lighter and darker pixels both count as ink. A difference of exactly the tolerance is
        // still blank.
        return std::abs(grey - ground) > m_rules.blankTolerance;
    }

    Profiles profilesOf(Region region, int ground) const
    {
        Profiles profiles { std::vector<int>(static_cast<std::size_t>(region.width())),
            std::vector<int>(static_cast<std::size_t>(region.height())) };
        for (int y = region.top; y < region.bottom; ++y) {
            std::uint8_t const* row = m_picture.grey.data()
                + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_picture.width);
            int inRow = 0;
            for (int x = region.left; x < region.right; ++x) {
                int const ink = isInk(row[x], ground);
                profiles.columns[static_cast<std::size_t>(x - region.left)] += ink;
                inRow += ink;
            }
            profiles.rows[static_cast<std::size_t>(y - region.top)] = inRow;
        }
        return profiles;
    }

    // The region cut down to its ink. Only blank lines go, so what is left of each profile
    // still counts the ink of each line.
    static Region cutToInk(Region region, Profiles& profiles)
    {
        // The profiles are trimmed along with the region because separators found in them are
        // added to the region's new left and top.
        Region const inked { region.left + firstInked(profiles.columns),
            region.top + firstInked(profiles.rows), region.left + pastLastInked(profiles.columns),
            region.top + pastLastInked(profiles.rows) };
        auto const keep = [](std::vector<int>& profile, int from, int to) {
            // The tail goes first: erasing the front would shift the lines and make `to` point at
            // the wrong one.
            profile.erase(profile.begin() + to, profile.end());
            profile.erase(profile.begin(), profile.begin() + from);
        };
        keep(profiles.columns, inked.left - region.left, inked.right - region.left);
        keep(profiles.rows, inked.top - region.top, inked.bottom - region.top);
        return inked;
    }

    // A region whose outermost ring is nearly all ink is a panel of its own shade: the grey of
    // that ring, the panel's ground.
    std::optional<int> panelGround(Region region, int ground) const
    {
        // Anything thinner has no inside for a ring to enclose.
        if (region.width() < 3 || region.height() < 3)
            return std::nullopt;
        std::array<int, 256> histogram {};
        int ring = 0;
        int inked = 0;
        auto const add = [&](int x, int y) {
            std::uint8_t const grey = m_picture.at(x, y);
            ++histogram[grey];
            ++ring;
            inked += isInk(grey, ground);
        };
        for (int x = region.left; x < region.right; ++x) {
            add(x, region.top);
            add(x, region.bottom - 1);
        }
        // The rows above already counted the corners, so the sides leave them out.
        for (int y = region.top + 1; y + 1 < region.bottom; ++y) {
            add(region.left, y);
            add(region.right - 1, y);
        }
        if (inked * 10 < ring * 9)
            return std::nullopt;
        int seen = 0;
        int median = 0;
        while ((seen += histogram[static_cast<std::size_t>(median)]) * 2 < ring)
            ++median;
        // A ring of shades on both sides of the ground can have the ground as its median: 45
        // pixels of 0, 10 of 128 and 45 of 255 on ground 128 are 90 % ink, yet the median is 128.
        // Such a ring names no new ground.
        if (!isInk(static_cast<std::uint8_t>(median), ground))
            return std::nullopt;
        return median;
    }

    // Runs of blank lines and of rulings along one profile; `across` is the length of each line.
    std::vector<Separator> separatorsOf(std::vector<int> const& profile, int across) const
    {
        int const size = static_cast<int>(profile.size());
        // 0 blank, 1 ruling, 2 content.
        std::vector<std::uint8_t> kinds(static_cast<std::size_t>(size));
        for (int at = 0; at < size; ++at) {
            int const ink = profile[static_cast<std::size_t>(at)];
            // Only a long enough line can be a ruling, since in a short region a letter's stroke
            // may fill the line. At a length of 100, 90 inked pixels make a ruling and 89 are
            // content.
            bool const ruling = across >= m_rules.ruleLength && ink * 10 >= across * 9;
            kinds[static_cast<std::size_t>(at)] = ink == 0 ? 0 : ruling ? 1 : 2;
        }
        // A band of full lines thicker than a ruling is the edge of something filled.
        for (int at = 0; at < size;) {
            int end = at;
            while (end < size && kinds[static_cast<std::size_t>(end)] == 1)
                ++end;
            if (end - at > m_rules.ruleThickness)
                std::fill(kinds.begin() + at, kinds.begin() + end, std::uint8_t { 2 });
            // Steps on by at least one when the line at `at` is no ruling, as `end` then equals
            // `at`.
            at = std::max(end, at + 1);
        }
        std::vector<Separator> runs;
        for (int at = 0; at < size;) {
            if (kinds[static_cast<std::size_t>(at)] == 2) {
                ++at;
                continue;
            }
            Separator run { at, at, false };
            // Blank lines and rulings that touch form one run: three blank lines, a ruling and
            // three more blank lines give a single separator of seven, marked as a ruling, so the
            // space around a ruling goes with it.
            for (; run.end < size && kinds[static_cast<std::size_t>(run.end)] != 2; ++run.end)
                run.ruling = run.ruling || kinds[static_cast<std::size_t>(run.end)] == 1;
            runs.push_back(run);
            at = run.end;
        }
        return runs;
    }

    bool cutColumns(Region region, Profiles const& profiles, int ground)
    {
        std::vector<Separator> cuts;
        // A ruling parts columns however narrow it is; blank space must be at least `columnGap`
        // wide, so gaps between words and letters do not cut.
        for (auto const& run : separatorsOf(profiles.columns, region.height()))
            if (run.ruling || run.end - run.begin >= m_rules.columnGap)
                cuts.push_back(run);
        if (cuts.empty())
            return false;
        for (auto [begin, end] : piecesBetween(cuts, region.width()))
            cut({ region.left + begin, region.top, region.left + end, region.bottom }, ground);
        return true;
    }

    bool cutRows(Region region, Profiles const& profiles, int ground)
    {
        auto const runs = separatorsOf(profiles.rows, region.width());
        std::vector<Separator> cuts;
        for (auto const& run : runs)
            if (run.ruling)
                cuts.push_back(run);
        // Blank rows alone do not cut a region that is low enough. A tall one without rulings is
        // cut once here, and its pieces are halved again while they stay too tall. Without a wide
        // enough blank run it stays whole, above `tallest`.
        if (cuts.empty() && region.height() > m_rules.tallest) {
            if (auto const even = evenCut(runs, profiles.rows))
                cuts.push_back(*even);
        }
        if (cuts.empty())
            return false;
        for (auto [begin, end] : piecesBetween(cuts, region.height()))
            cut({ region.left, region.top + begin, region.right, region.top + end }, ground);
        return true;
    }

    // The blank run between two lines nearest the row that has half the ink above it.
    std::optional<Separator> evenCut(std::vector<Separator> const& runs, std::vector<int> const& rows) const
    {
        long long total = 0;
        for (int inRow : rows)
            total += inRow;
        long long above = 0;
        int half = 0;
        // Stops at the first row where the ink so far reaches half. Rows of 4, 0, 0, 4, 0, 0, 8
        // total 16, so `half` is 3; with a `rowGap` of 2 the blank runs have their middles at 2
        // and 5, and the cut falls at 2.
        while (half < static_cast<int>(rows.size())
            && (above += rows[static_cast<std::size_t>(half)]) * 2 < total)
            ++half;
        std::optional<Separator> best;
        for (auto const& run : runs) {
            if (run.ruling || run.end - run.begin < m_rules.rowGap)
                continue;
            // On a tie the upper run stays. The cut has no width, so both pieces keep their share
            // of the blank rows until `cut` trims them.
            if (!best || std::abs(run.middle() - half) < std::abs(best->middle() - half))
                best = Separator { run.middle(), run.middle(), false };
        }
        return best;
    }

    // Held by reference, so the picture and the rules must outlive the cutter.
    GreyPicture const& m_picture;
    TileRules const& m_rules;
    std::vector<Tile> m_tiles;
};

} // namespace

std::vector<Tile> textTiles(GreyPicture const& picture, int ground, TileRules const& rules)
{
    Cutter cutter(picture, rules);
    cutter.cut({ 0, 0, picture.width, picture.height }, ground);
    auto tiles = cutter.take();
    // The recursion finishes one column before it starts the next; sorting by top edge, then left,
    // puts tiles side by side next to each other. `recognize` joins its fragments in this order,
    // whichever tile was read first.
    std::stable_sort(tiles.begin(), tiles.end(),
        [](Tile const& a, Tile const& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    return tiles;
}

} // namespace wordloom
