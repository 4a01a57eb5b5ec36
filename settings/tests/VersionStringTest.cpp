// SPDX-License-Identifier: MIT
#include "settings/VersionString.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Each part is replaced by the dash on its own while the space and the brackets stay, so an empty
// version and build 45 still show the build in its usual place.
TEST(VersionString, MissingPartsShowAnEmDash)
{
    struct Case {
        std::string_view shortVersion;
        std::string_view build;
        std::u16string shown;
    };
    std::vector<Case> const cases {
        { "1.2", "45", u"1.2 (45)" },
        { "1.2", "", u"1.2 (\u2014)" },
        { "", "45", u"\u2014 (45)" },
        { "", "", u"\u2014 (\u2014)" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(versionString(c.shortVersion, c.build), c.shown) << c.shortVersion << " " << c.build;
}

} // namespace
} // namespace wordloom
