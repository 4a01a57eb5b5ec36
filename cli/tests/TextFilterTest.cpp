// SPDX-License-Identifier: MIT
#include "cli/TextFilter.h"
#include "cli/RichTextCli.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

namespace wordloom::cli {
namespace {

// Zero bytes, which are valid UTF-8, that cost no memory until they are touched: the size
// alone must decide.
class SparseInput {
public:
    // The mapping reads as zero pages, and MAP_NORESERVE asks for no swap to be set aside, so
    // gigabytes can be mapped.
    explicit SparseInput(std::size_t size)
        : m_size(size)
        , m_bytes(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))
    {
    }
    ~SparseInput()
    {
        // A failed mmap returns MAP_FAILED rather than null, so that is the value to test before
        // unmapping.
        if (m_bytes != MAP_FAILED)
            ::munmap(m_bytes, m_size);
    }
    // A copy would unmap the same range a second time.
    SparseInput(SparseInput const&) = delete;
    SparseInput& operator=(SparseInput const&) = delete;

    bool valid() const { return m_bytes != MAP_FAILED; }
    // The view is usable only after valid() and while this object lives.
    std::string_view bytes() const { return { static_cast<char const*>(m_bytes), m_size }; }

private:
    std::size_t m_size;
    void* m_bytes;
};

TEST(TextFilter, InputLargerThanTheCoreTakesComesBackWithItsOwnMessage)
{
    // One byte over the limit is the smallest size that must be refused.
    SparseInput input(maximumUtf8TextBytes + 1);
    ASSERT_TRUE(input.valid());
    bool ran = false;
    // The callback also answers nothing, so an empty output alone would not show whether it was
    // reached; the flag does.
    auto filter = textFilter([&](std::u16string_view) {
        ran = true;
        return std::optional<std::u16string>();
    });
    FilterResult result = filter(input.bytes());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(result.output) << "the input goes back as it is";
    EXPECT_EQ(result.exitCode, exitInvalidInput);
    EXPECT_NE(result.error.find("larger than"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find("UTF-8"), std::string::npos) << result.error;
}

TEST(TextFilter, HtmlLargerThanTheReaderTakesIsNotCalledTextless)
{
    // 2^31 is 2147483648, one more than the largest 32-bit int, the type in which the HTML parser
    // takes its length.
    SparseInput input(std::size_t { 1 } << 31);
    ASSERT_TRUE(input.valid());
    FilterResult result = htmlToText(input.bytes());
    EXPECT_FALSE(result.output);
    EXPECT_EQ(result.exitCode, exitInvalidInput);
    EXPECT_NE(result.error.find("larger than"), std::string::npos) << result.error;
}

} // namespace
} // namespace wordloom::cli
