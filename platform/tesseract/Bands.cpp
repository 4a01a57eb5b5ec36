// SPDX-License-Identifier: MIT
#include "platform/tesseract/Bands.h"

#include <cstdlib>

namespace wordloom {

namespace {

// The middle row of every long enough run of blank rows that does not touch either edge.
std::vector<int> cutCandidates(int height, int minimumGap, std::function<bool(int)> const& isBlank)
{
    std::vector<int> candidates;
    // -1 means that no blank run is open.
    int runStart = -1;
    for (int row = 0; row < height; ++row) {
        bool const blank = isBlank(row);
        if (blank && runStart < 0)
            runStart = row;
        if (!blank && runStart >= 0) {
            // Rows 40 to 49 blank and row 50 not give 40 + 10 / 2 = 45. A run from row 0 fails the
            // first test, and one that reaches the bottom is never closed, so neither margin is
            // cut.
            if (runStart > 0 && row - runStart >= minimumGap)
                candidates.push_back(runStart + (row - runStart) / 2);
            runStart = -1;
        }
    }
    return candidates;
}

} // namespace

std::vector<Band> horizontalBands(
    int height, int count, int minimumHeight, int minimumGap, std::function<bool(int row)> const& isBlank)
{
    if (height <= 0)
        return {};
    std::vector<Band> bands;
    int top = 0;
    if (count > 1 && height >= 2 * minimumHeight) {
        auto const candidates = cutCandidates(height, minimumGap, isBlank);
        for (int cut = 1; cut < count; ++cut) {
            // Widened before multiplying, as height times cut could overflow an int. A height of
            // 1000 in 3 bands aims at rows 333 and 666.
            int const wanted = static_cast<int>(static_cast<long long>(height) * cut / count);
            int best = -1;
            for (int candidate : candidates) {
                // Measured from the last cut made, so candidates at or above it drop out as well.
                if (candidate - top < minimumHeight || height - candidate < minimumHeight)
                    continue;
                if (best < 0 || std::abs(candidate - wanted) < std::abs(best - wanted))
                    best = candidate;
            }
            // No candidate fits this cut. `top` stays, and the next wanted row is tried from
            // there.
            if (best < 0)
                continue;
            bands.push_back({ top, best });
            top = best;
        }
    }
    // The last band takes all remaining rows, so the bands cover the picture without gaps.
    bands.push_back({ top, height });
    return bands;
}

} // namespace wordloom
