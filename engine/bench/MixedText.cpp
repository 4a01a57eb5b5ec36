// SPDX-License-Identifier: MIT
#include "engine/bench/MixedText.h"

#include <cstdint>
#include <random>
#include <string_view>

namespace wordloom::bench {

namespace {

// Builds pseudo-random sample text and measures its size in UTF-8. A Writer draws pieces from the
// tables here, adds them to a UTF-16 string and keeps a running byte tally, and mixedText asks it
// for whole paragraphs until the tally reaches the target. Each call starts a Writer with the same
// seed, so equal sizes give equal text. Editing a table, or the number or order of the draws,
// changes all text after that point and makes earlier timings hard to compare.
constexpr std::u16string_view prose[] = { u"the", u"quick", u"brown", u"fox", u"jumps", u"over", u"lazy",
    u"dog", u"and", u"of", u"to", u"in", u"report", u"meeting", u"tomorrow", u"please", u"send", u"update",
    u"iphone", u"app store", u"usa", u"US", u"api", u"pdf", u"Macos", u"chatgpt", u"inc.", u"llc",
    u"JavaScript", u"html", u"don't", u"e-mail", u"3rd", u"well-known", u"caf\u00E9", u"na\u00EFve",
    u"stra\u00DFe", u"\u00FCber", u"Se\u0301bastien", u"\u0394\u03B5\u03BB\u03C4\u03B1",
    u"\u041C\u043E\u0441\u043A\u0432\u0430", u"\u6771\u4EAC", u"\U0001F44D", u"\U0001F468\u200D\U0001F4BB",
    u"\U0001F1E9\u200D\U0001F1EA", u"r\u00E9sum\u00E9", u"NASA", u"ok", u"with", u"from", u"for", u"a", u"an",
    u"the", u"data", u"value", u"is", u"it", u"we" };

constexpr std::u16string_view spans[]
    = { u"https://example.com/Path/To/Page?Query=One.", u"www.Example.org/docs", u"anna.smith@Example.COM",
          u"/Users/anna/Documents/Report.PDF", u"~/notes/Todo.txt", u"C:\\Temp\\Build.log", u"#launchDay",
          u"@jordanLee", u"`std::vector<int>`", u"`git commit -m`" };

class Writer {
public:
    explicit Writer(std::size_t target)
        : m_target(target)
    {
    }
    bool full() const { return m_bytes >= m_target; }
    std::u16string take() { return std::move(m_text); }

    void paragraph(bool shouted)
    {
        std::size_t sentences = 1 + next(4);
        for (std::size_t s = 0; s < sentences; ++s)
            sentence(shouted);
        // The tally takes two bytes for either ending, so it can run ahead of the text by one byte
        // a paragraph; utf8Length gives the exact size.
        m_text += next(5) == 0 ? u"\n\n" : u"\n";
        m_bytes += 2;
        if (next(6) == 0)
            append(u"\t- list item with a \u2022 bullet\n");
    }

private:
    std::size_t next(std::size_t bound)
    {
        // The distribution includes both limits, so next(4) gives 0 to 3. The bound must be at
        // least 1, as 0 would wrap around to the largest size.
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
    }

    void append(std::u16string_view piece)
    {
        m_text += piece;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            char16_t unit = piece[i];
            // A surrogate pair is paid for at its first half: U+1F44D is D83D DC4D, counted 4 + 0.
            // This relies on pieces never splitting a pair.
            m_bytes += unit < 0x80                  ? 1
                : unit < 0x800                      ? 2
                : (unit >= 0xD800 && unit < 0xDC00) ? 4
                : (unit >= 0xDC00 && unit < 0xE000) ? 0
                                                    : 3;
        }
    }

    void word(bool shouted)
    {
        std::u16string text(prose[next(std::size(prose))]);
        std::size_t style = next(10);
        for (char16_t& unit : text) {
            bool upper = shouted || style == 0 || (style == 1 && &unit == &text[0]);
            if (upper && unit >= u'a' && unit <= u'z')
                unit = static_cast<char16_t>(unit - 32);
        }
        append(text);
    }

    void sentence(bool shouted)
    {
        std::size_t words = 4 + next(12);
        for (std::size_t w = 0; w < words; ++w) {
            if (w)
                append(next(30) == 0 ? u"  " : next(40) == 0 ? u"\t" : u" ");
            // Spans go in as spelled even in a shouted paragraph, which therefore still holds
            // lower-case letters.
            if (next(14) == 0)
                append(spans[next(std::size(spans))]);
            else
                word(shouted);
            if (next(12) == 0)
                append(u",");
        }
        // The full stop is listed twice to come up in two of five sentences.
        constexpr std::u16string_view ends[] = { u". ", u"! ", u"? ", u"\u2026 ", u". " };
        append(ends[next(std::size(ends))]);
    }

    std::mt19937_64 m_random { 20261218 };
    std::size_t m_target;
    std::size_t m_bytes { 0 };
    std::u16string m_text;
};

} // namespace

std::u16string mixedText(std::size_t utf8Bytes)
{
    Writer writer(utf8Bytes);
    std::size_t paragraph = 0;
    // Fullness is checked between paragraphs only, so the text may pass the target by part of a
    // paragraph, and a target of 0 gives an empty text. Paragraphs 7, 14 and so on are shouted.
    while (!writer.full())
        writer.paragraph(++paragraph % 7 == 0);
    return writer.take();
}

std::size_t utf8Length(std::u16string const& text)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] < 0xE000) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

} // namespace wordloom::bench
