// SPDX-License-Identifier: MIT
// Throughput of the RTF and HTML readers on generated documents of 1 and 10 MB: office text
// as word processors and browsers write it (browsers escape little beyond &amp; and &nbsp;),
// and markup-heavy text with an element or entity every few bytes, the slow paths' worst case.
#include "clipboard/HtmlReader.h"
#include "clipboard/RtfReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Repeats whole units only, so the markup stays well formed. The result reaches the requested size
// and exceeds it by less than one unit, provided head and tail alone are not already longer.
std::string repeatedUpTo(
    std::size_t size, std::string const& head, std::string const& unit, std::string const& tail)
{
    std::string document = head;
    document.reserve(size + unit.size() + tail.size());
    while (document.size() + tail.size() < size)
        document += unit;
    return document + tail;
}

std::string officeRtf(std::size_t size)
{
    return repeatedUpTo(size,
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1\\froman Times;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Wordloom;}{\\info{\\title Report}}\n",
        "\\pard\\plain\\f0\\fs24 The quick brown fox {\\b jumps} over the {\\i lazy} dog, caf\\'e9 "
        "na\\'efve \\u8220?quoted\\u8221? text\\tab and more\\par\n",
        "}");
}

std::string markupRtf(std::size_t size)
{
    // Each unit of 47 bytes yields just six characters: a, é twice, a no-break space, an opening
    // brace and a line break. The bookmark group is skipped.
    return repeatedUpTo(
        size, "{\\rtf1\\ansi\\uc1 ", "{\\b\\i\\ul a}\\'e9\\u233?{\\*\\bkmkstart x}\\~\\{\\line ", "}");
}

std::string officeHtml(std::size_t size)
{
    // The accented letter and quotes are spelled as UTF-8 bytes. A hex escape runs on through any
    // hex digits after it, so the character following one must not be a digit or a letter from a
    // to f.
    return repeatedUpTo(size,
        "<html><head><meta charset=\"utf-8\"><style>p { margin: 0 }</style></head><body>\n",
        "<p class=\"body\">The quick brown fox <b>jumps</b> over the <i>lazy</i> dog, caf\xc3\xa9 &amp; "
        "\xe2\x80\x9cquoted\xe2\x80\x9d&nbsp;<a href=\"https://example.org/\">link</a></p>\n"
        "<table><tr><td>cell one</td><td>cell two</td></tr></table>\n",
        "</body></html>");
}

std::string markupHtml(std::size_t size)
{
    return repeatedUpTo(
        size, "<html><body>", "<span><b>a</b></span>&eacute;<br><div>x</div>  \n", "</body></html>");
}

// The document is generated before the loop and is not timed; destroying each result is.
// Throughput is counted in input bytes, not in the text produced.
template<class Generate, class Read> void readDocument(benchmark::State& state, Generate generate, Read read)
{
    auto document = generate(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto text = read(document);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void BM_RtfOffice(benchmark::State& state)
{
    readDocument(state, officeRtf, wordloom::plainTextFromRtf);
}
void BM_RtfMarkup(benchmark::State& state)
{
    readDocument(state, markupRtf, wordloom::plainTextFromRtf);
}
void BM_HtmlOffice(benchmark::State& state)
{
    // A lambda makes the one-argument call, since a bare function name passed to a template
    // carries no default arguments.
    readDocument(
        state, officeHtml, [](std::string const& html) { return wordloom::plainTextFromHtml(html); });
}
void BM_HtmlMarkup(benchmark::State& state)
{
    readDocument(
        state, markupHtml, [](std::string const& html) { return wordloom::plainTextFromHtml(html); });
}

constexpr std::int64_t megabyte = 1 << 20;

} // namespace

// Running both sizes shows how the time scales: a reader with linear cost takes about ten times as
// long on the larger document, at a similar rate.
BENCHMARK(BM_RtfOffice)->Arg(megabyte)->Arg(10 * megabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfMarkup)->Arg(megabyte)->Arg(10 * megabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlOffice)->Arg(megabyte)->Arg(10 * megabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlMarkup)->Arg(megabyte)->Arg(10 * megabyte)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
