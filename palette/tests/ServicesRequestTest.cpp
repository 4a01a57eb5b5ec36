// SPDX-License-Identifier: MIT
#include "palette/ServicesRequest.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Follows service requests from selection to result: surrounding blanks survive, missing or blank
// selections give no value, and the caller's terms and options take effect.
TEST(ServicesRequestTest, TransformsTheSelectionAsGivenKeepingSurroundingBlanks)
{
    EXPECT_EQ(
        handleServiceRequest(u"  hello world  ", {}, {}, TextTransformKind::smartCase), u"  Hello world  ");
    EXPECT_EQ(
        handleServiceRequest(u"\nhello world\n", {}, {}, TextTransformKind::uppercase), u"\nHELLO WORLD\n");
}

TEST(ServicesRequestTest, DeclinesMissingAndBlankSelections)
{
    EXPECT_FALSE(handleServiceRequest(std::nullopt, {}, {}, TextTransformKind::titleCase).has_value());
    // Blank covers more than ASCII: the last string holds a no-break space, a line separator and
    // an ideographic space.
    for (std::u16string_view blank : { u"", u" ", u"  \n\t\r\n ", u"\u00A0\u2028\u3000" })
        EXPECT_FALSE(handleServiceRequest(blank, {}, {}, TextTransformKind::uppercase).has_value());
}

TEST(ServicesRequestTest, HonoursTheGivenTermsAndOptions)
{
    // The term matches in any case here and comes out in its own spelling, even in uppercase text.
    EXPECT_EQ(handleServiceRequest(u"ship the iphone now", { u"iPhone" }, {}, TextTransformKind::uppercase),
        u"SHIP THE iPhone NOW");
    TextProtectionOptions noURLs;
    noURLs.preserveURLs = false;
    // The same input runs twice, so only the URL option can explain the difference; the default
    // options keep the link.
    EXPECT_EQ(handleServiceRequest(u"see https://x.org/Path", {}, {}, TextTransformKind::uppercase),
        u"SEE https://x.org/Path");
    EXPECT_EQ(handleServiceRequest(u"see https://x.org/Path", {}, noURLs, TextTransformKind::uppercase),
        u"SEE HTTPS://X.ORG/PATH");
}

} // namespace
} // namespace wordloom
