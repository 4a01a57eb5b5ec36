// SPDX-License-Identifier: MIT
#include "platform/xdg/Base64.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

namespace wordloom {
namespace {

// Pins the codec from three sides: known encodings for each padding length, a round trip over
// arbitrary bytes, and refusal of near misses.
TEST(Base64Test, EncodesThePaddingCases)
{
    EXPECT_EQ(base64::encode(""), "");
    EXPECT_EQ(base64::encode("f"), "Zg==");
    EXPECT_EQ(base64::encode("fo"), "Zm8=");
    EXPECT_EQ(base64::encode("foo"), "Zm9v");
    // The explicit length keeps the embedded zero byte, where a plain C string would end.
    EXPECT_EQ(base64::encode(std::string("\xff\x00\xfe", 3)), "/wD+");
}

RC_GTEST_PROP(Base64Test, DecodingGivesBackTheEncodedBytes, (std::string const& bytes))
{
    RC_ASSERT(base64::decode(base64::encode(bytes)) == bytes);
}

TEST(Base64Test, RefusesWhatEncodeNeverWrites)
{
    // Zh== and Zm9= have valid letters and padding, but non-zero bits in the part of the last
    // letter that padding leaves unused.
    for (char const* text :
        { "Zg", "Zg=", "Zg===", "Z===", "Zh==", "Zm9=", "Zm 9v", "Zm9v\n", "Zm-v", "=Zm9", "Zg==Zg==" })
        EXPECT_FALSE(base64::decode(text).has_value()) << text;
}

} // namespace
} // namespace wordloom
