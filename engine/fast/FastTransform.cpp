// SPDX-License-Identifier: MIT
#include "engine/fast/FastTransform.h"

#include "engine/ProtectedSpans.h"
#include "engine/fast/FastCaseSteps.h"
#include "engine/fast/FastSpans.h"
#include "engine/fast/FastTerms.h"
#include "engine/fast/FastText.h"
#include "text/UsableCores.h"
#include "text/Utf8.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace wordloom::fast {

namespace {

// Term occurrences become placeholders numbered after every span placeholder.
void maskTerms(
    std::u16string_view text, TermMatcher const& terms, Placeholders& placeholders, std::u16string& out)
{
    placeholders.firstTerm = std::max(firstTermPlaceholder, placeholders.spanCount());
    out.clear();
    reserveWorkingText(out, withHeadroom(text.size()), text.size());
    terms.segment(text, [&](TermMatcher::Piece const& piece) {
        if (!piece.isProtected) {
            out.append(text.substr(piece.start, piece.end - piece.start));
            return;
        }
        appendPlaceholder(out, placeholders.firstTerm + placeholders.terms.size());
        placeholders.terms.push_back(piece.term);
    });
}

// Every step reads one buffer and writes the other, so a whole transform holds two texts
// whatever the number of steps.
struct Buffers {
    std::u16string current;
    std::u16string next;

    template<typename Step> void apply(Step const& step)
    {
        step(std::u16string_view(current), next);
        current.swap(next);
    }
};

// Where the result is written: handed to a sink a piece at a time, or kept whole.
class PieceWriter {
public:
    PieceWriter(PieceSink const* sink, std::size_t pieceUnits, std::size_t expectedLength)
        : m_sink(sink)
        , m_pieceUnits(sink ? std::max<std::size_t>(pieceUnits, 2) : SIZE_MAX)
    {
        std::size_t room = sink ? std::min(pieceUnits, expectedLength) : expectedLength;
        reserveWorkingText(m_buffer, withHeadroom(room), room);
    }

    std::u16string& buffer() { return m_buffer; }
    std::size_t pieceUnits() const { return m_pieceUnits; }
    bool stopped() const { return m_stopped; }

    void flushIfFull()
    {
        if (m_buffer.size() >= m_pieceUnits)
            flush(false);
    }

    bool finish()
    {
        flush(true);
        return !m_stopped;
    }

    // Text that needs no more work, in pieces.
    void appendWhole(std::u16string_view text)
    {
        while (!text.empty() && !m_stopped) {
            std::size_t size = std::min(text.size(), m_pieceUnits);
            m_buffer.append(text.substr(0, size));
            flushIfFull();
            text.remove_prefix(size);
        }
    }

private:
    void flush(bool last)
    {
        if (!m_sink || m_stopped || m_buffer.empty())
            return;
        std::size_t size = m_buffer.size();
        // The first half of a pair waits for its second.
        if (!last && U16_IS_LEAD(m_buffer[size - 1]))
            --size;
        if (size == 0)
            return;
        if (!(*m_sink)(std::u16string_view(m_buffer).substr(0, size)))
            m_stopped = true;
        m_buffer.erase(0, size);
    }

    PieceSink const* m_sink;
    std::size_t m_pieceUnits;
    std::u16string m_buffer;
    bool m_stopped { false };
};

// The first place at or after `from` just after a space or line feed that the next unit does
// not attach to: no word, character, final-sigma context or case mapping reaches across it, so
// the two sides map as the whole does.
std::size_t nextWordCut(std::u16string_view text, std::size_t from)
{
    static constexpr UnitSet<2> separators(u" \n");
    for (std::size_t at = findFirstOf(text, from - 1, separators); at + 1 < text.size();
         at = findFirstOf(text, at + 1, separators)) {
        if (text[at + 1] < 0x300)
            return at + 1;
    }
    return text.size();
}

// Just after a line feed that ends a line of Title Case (one after CR does not): lines are
// title-cased on their own.
std::size_t nextLineCut(std::u16string_view text, std::size_t from)
{
    for (std::size_t at = text.find(u'\n', from - 1); at != std::u16string_view::npos;
         at = text.find(u'\n', at + 1)) {
        if (at == 0 || text[at - 1] != u'\r')
            return at + 1;
    }
    return text.size();
}

// Works through a text in parts cut where `nextCut` allows, so that the result of one part is
// handed on before the next is made.
template<typename Cut, typename Append>
void appendInParts(PieceWriter& writer, std::u16string_view text, Cut const& nextCut, Append const& append)
{
    while (!text.empty() && !writer.stopped()) {
        std::size_t cut
            = text.size() <= writer.pieceUnits() ? text.size() : nextCut(text, writer.pieceUnits());
        append(writer.buffer(), text.substr(0, cut));
        writer.flushIfFull();
        text.remove_prefix(cut);
    }
}

void appendPlainSegment(std::u16string& out, std::u16string_view segment, TextTransformKind kind)
{
    switch (kind) {
    case TextTransformKind::uppercase:
        appendUppercased(out, segment);
        break;
    case TextTransformKind::lowercase:
        appendLowercased(out, segment);
        break;
    case TextTransformKind::capitalizeWords:
        appendCapitalizedWords(out, segment);
        break;
    case TextTransformKind::smartCase:
    case TextTransformKind::titleCase:
        out.append(segment);
        break;
    }
}

// The text of one call with its spans taken, then masked: in its own storage when the
// placeholders fit there.
std::u16string maskedInPlace(std::u16string&& text, std::vector<SpanRange> const& spans)
{
    if (spans.empty() || writeMaskedInPlace(text, spans))
        return std::move(text);
    std::u16string masked;
    writeMasked(text, spans, masked);
    std::u16string().swap(text);
    return masked;
}

// A restored text handed on in pieces; a text that must be restored placeholder after
// placeholder is restored whole first.
void writeRestored(PieceWriter& writer, std::u16string_view text, Placeholders const& placeholders)
{
    if (!restoresInOnePass(placeholders)) {
        std::u16string restored;
        restore(text, placeholders, restored);
        writer.appendWhole(restored);
        return;
    }
    // A placeholder never holds a line feed.
    appendInParts(writer, text, nextLineCut,
        [&](std::u16string& out, std::u16string_view part) { appendRestored(part, placeholders, out); });
}

// The text of Smart Case with its spans and then its terms masked.
std::u16string maskedForSmartCase(std::u16string&& text, std::vector<SpanRange> const& spans,
    TermMatcher const& matcher, TextProtectionOptions const& options, Placeholders& placeholders)
{
    std::u16string masked = maskedInPlace(std::move(text), spans);
    if (!options.preserveProtectedTerms || masked.empty() || matcher.empty())
        return masked;
    std::u16string withTerms;
    maskTerms(masked, matcher, placeholders, withTerms);
    return withTerms;
}

// The case steps of Smart Case on a masked text; `shouted` tells whether the whole text the
// masked one belongs to is shouted prose. The buffers are kept for the next text.
void applySmartCaseSteps(Buffers& buffers, TextProtectionOptions const& options, bool shouted)
{
    if (options.correctAllUppercaseProse) {
        if (shouted) {
            buffers.apply(capitalizeShoutedWords);
            buffers.apply(lowercaseMinorWords);
        } else {
            buffers.apply(lowercaseShoutedWords);
        }
    }
    buffers.apply(sentenceCased);
}

void smartCaseSteps(Buffers& buffers, TextProtectionOptions const& options, bool shouted)
{
    applySmartCaseSteps(buffers, options, shouted);
    std::u16string().swap(buffers.next);
}

void smartCased(std::u16string&& text, std::vector<std::u16string> const& terms,
    TextProtectionOptions const& options, PieceWriter& writer)
{
    Placeholders placeholders;
    std::vector<SpanRange> spans = takeSpans(text, options, placeholders);
    auto const sharedMatcher = termMatcherFor(terms);
    Buffers buffers;
    buffers.current = maskedForSmartCase(std::move(text), spans, *sharedMatcher, options, placeholders);
    smartCaseSteps(buffers, options, options.correctAllUppercaseProse && isAllCapsProse(buffers.current));
    writeRestored(writer, buffers.current, placeholders);
}

// A text with its spans taken (blanked out in its own storage) and what they were.
struct TakenText {
    std::u16string text;
    Placeholders placeholders;
    std::vector<SpanRange> spans;
};

TakenText taken(
    std::u16string&& text, TextProtectionOptions const& spanOptions, CodeSpanEdges* edges = nullptr)
{
    TakenText result { std::move(text), {}, {} };
    result.spans = takeSpans(result.text, spanOptions, result.placeholders, edges);
    return result;
}

void titleCased(TakenText&& text, TermMatcher const& matcher, PieceWriter& writer)
{
    Placeholders const& placeholders = text.placeholders;
    std::u16string masked = maskedInPlace(std::move(text.text), text.spans);
    if (!restoresInOnePass(placeholders)) {
        std::u16string titled;
        appendTitleCased(titled, masked, matcher);
        std::u16string().swap(masked);
        writeRestored(writer, titled, placeholders);
        return;
    }
    std::u16string titled;
    appendInParts(writer, masked, nextLineCut, [&](std::u16string& out, std::u16string_view part) {
        titled.clear();
        appendTitleCased(titled, part, matcher);
        appendRestored(titled, placeholders, out);
    });
}

bool holdsPlaceholderUnits(std::u16string_view text)
{
    static constexpr UnitSet<2> placeholderUnits(u"\uE000\uE001");
    return findFirstOf(text, 0, placeholderUnits) < text.size();
}

bool anyTermHoldsPlaceholderUnits(std::vector<std::u16string> const& terms)
{
    return std::any_of(
        terms.begin(), terms.end(), [](std::u16string const& term) { return holdsPlaceholderUnits(term); });
}

// Without masking, the stretches between spans map as the masked text would when nothing
// else in the text can pass for a placeholder: a placeholder holds no letter, is a word edge
// for the terms, ends every character, word and final-sigma context, and comes back as it
// was. A term with a placeholder unit could match across one; the text's own U+E000 could
// make its neighbours a placeholder. Either takes the masked route.
bool mapsWithoutMasking(std::u16string_view text, std::vector<std::u16string> const& terms)
{
    static constexpr UnitSet<1> starts(u"\uE000");
    return findFirstOf(text, 0, starts) == text.size() && !anyTermHoldsPlaceholderUnits(terms);
}

// Text copied as it was, and text mapped letter by letter: the two things UPPERCASE,
// lowercase and Capitalize Words write.
void appendKept(PieceWriter& writer, std::u16string_view text)
{
    writer.buffer().append(text);
    writer.flushIfFull();
}

void appendKeptTerm(PieceWriter& writer, TermMatcher::Piece const& piece)
{
    appendKept(writer, piece.term);
}

void appendMapped(PieceWriter& writer, std::u16string_view text, TextTransformKind kind)
{
    appendInParts(writer, text, nextWordCut,
        [kind](std::u16string& out, std::u16string_view part) { appendPlainSegment(out, part, kind); });
}

// One part's result of UPPERCASE or lowercase made straight in UTF-8, with no UTF-16 copy of
// it to encode afterwards. Uppercase of 2 MB of the cli/bench/peers.sh corpus under callgrind:
// 167.0 million instructions down to 159.5 million (mapping, copying and encoding 35 down to
// 30 million of them).
class Utf8PartWriter {
public:
    // `readable` holds every text to be mapped.
    Utf8PartWriter(std::size_t expectedBytes, std::u16string_view readable)
        : m_out(expectedBytes)
        , m_readable(readable)
    {
    }

    bool stopped() const { return false; }
    std::string take() { return m_out.take(); }

    friend void appendKept(Utf8PartWriter& writer, std::u16string_view text) { writer.m_out.append(text); }
    // A term's UTF-8 made beforehand, in one move of sixteen bytes where it has them: uppercase
    // of the 10 MB mixed text with the default terms from 486.5 to 476.3 million instructions
    // (callgrind, one core), against encoding the spelling at each occurrence.
    friend void appendKeptTerm(Utf8PartWriter& writer, TermMatcher::Piece const& piece)
    {
        std::string_view const bytes = piece.termUtf8;
        if (bytes.empty() || writer.m_out.mark().pendingLead) {
            appendKept(writer, piece.term);
            return;
        }
        std::memcpy(
            writer.m_out.room(TermMatcher::shortUtf8Bytes), bytes.data(), TermMatcher::shortUtf8Bytes);
        writer.m_out.wrote(bytes.size());
    }
    friend void appendMapped(Utf8PartWriter& writer, std::u16string_view text, TextTransformKind kind)
    {
        if (kind == TextTransformKind::uppercase)
            appendUppercased(writer.m_out, text, writer.m_readable);
        else
            appendLowercased(writer.m_out, text, writer.m_readable);
    }

private:
    Utf8Builder m_out;
    std::u16string_view m_readable;
};

bool mapsStraightToUtf8(TextTransformKind kind)
{
    return kind == TextTransformKind::uppercase || kind == TextTransformKind::lowercase;
}

template<typename Writer>
void mapPlainAndTerms(
    Writer& writer, std::u16string_view text, TermMatcher const& matcher, TextTransformKind kind)
{
    matcher.segment(text, [&](TermMatcher::Piece const& piece) {
        if (writer.stopped())
            return;
        if (piece.isProtected)
            appendKeptTerm(writer, piece);
        else
            appendMapped(writer, text.substr(piece.start, piece.end - piece.start), kind);
    });
}

// UPPERCASE, lowercase and Capitalize Words: the spans found on the text are copied as they
// were while the rest is mapped, with no masked copy of the text.
template<typename Writer>
void mappedBetweenSpans(
    TakenText const& text, TextTransformKind kind, TermMatcher const& matcher, Writer& writer)
{
    std::u16string_view working = text.text;
    std::size_t cursor = 0;
    for (SpanRange const& span : text.spans) {
        if (writer.stopped())
            return;
        mapPlainAndTerms(writer, working.substr(cursor, span.start - cursor), matcher, kind);
        appendKept(writer, text.placeholders.span(span.counter));
        cursor = span.end;
    }
    mapPlainAndTerms(writer, working.substr(cursor), matcher, kind);
}

void mappedThroughMask(
    TakenText&& text, TextTransformKind kind, TermMatcher const& matcher, PieceWriter& writer)
{
    std::u16string masked = maskedInPlace(std::move(text.text), text.spans);
    std::u16string mapped;
    reserveWorkingText(mapped, withHeadroom(masked.size()), masked.size());
    matcher.segment(masked, [&](TermMatcher::Piece const& piece) {
        if (piece.isProtected)
            mapped.append(piece.term);
        else
            appendPlainSegment(
                mapped, std::u16string_view(masked).substr(piece.start, piece.end - piece.start), kind);
    });
    std::u16string().swap(masked);
    writeRestored(writer, mapped, text.placeholders);
}

// How a part of a text is transformed: Smart Case needs to know whether the whole text is
// shouted prose.
struct PartContext {
    TextTransformKind kind;
    TextProtectionOptions options;
    bool shouted { false };
    // Whether each part's result is encoded as UTF-8 by the thread that made it.
    bool encode { false };
};

// Smart Case of a part a few lines at a time, masked, cased and restored, so that its working
// texts are a few lines long rather than the part's: no word, sentence or term reaches across
// the end of a line, and the parts' terms never make placeholders of their own (they are
// transformed in parts only then). 10 MB of cli/bench/mixed_corpus.py prose on all cores
// (/usr/bin/time -f %M, median of 3, load 31 on 15 cores): peak memory from a pipe 23.5 MB
// down to 22.4 MB, from a file 16.6 down to 14.9 MB; 2 MB under callgrind: 317.2 million
// instructions down to 280.6 million.
void smartCasedTaken(
    TakenText&& text, TermMatcher const& matcher, PartContext const& context, PieceWriter& writer)
{
    std::u16string masked = maskedInPlace(std::move(text.text), text.spans);
    bool const masksTerms = context.options.preserveProtectedTerms && !matcher.empty();
    Buffers buffers;
    appendInParts(writer, masked, nextLineCut, [&](std::u16string& out, std::u16string_view lines) {
        if (masksTerms) {
            maskTerms(lines, matcher, text.placeholders, buffers.current);
        } else {
            buffers.current.assign(lines);
        }
        applySmartCaseSteps(buffers, context.options, context.shouted);
        appendRestored(buffers.current, text.placeholders, out);
    });
}

// Every kind but Smart Case, once the spans are taken.
void transformTaken(PieceWriter& writer, TakenText&& text, TextTransformKind kind, TermMatcher const& matcher,
    bool withoutMasking)
{
    if (kind == TextTransformKind::titleCase)
        titleCased(std::move(text), matcher, writer);
    else if (withoutMasking)
        mappedBetweenSpans(text, kind, matcher, writer);
    else
        mappedThroughMask(std::move(text), kind, matcher, writer);
}

TextProtectionOptions spanOptionsOf(TextProtectionOptions options)
{
    options.preserveProtectedTerms = false;
    return options;
}

void transformInto(PieceWriter& writer, std::u16string&& text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options)
{
    if (text.empty())
        return;
    if (kind == TextTransformKind::smartCase) {
        smartCased(std::move(text), terms, options, writer);
        return;
    }
    auto const sharedMatcher = termMatcherFor(terms);
    bool withoutMasking = mapsWithoutMasking(text, terms);
    transformTaken(
        writer, taken(std::move(text), spanOptionsOf(options)), kind, *sharedMatcher, withoutMasking);
}

// How far a walk over the whole text goes between two reports of it.
constexpr std::size_t progressBytes = std::size_t { 1 } << 20;

void report(InputProgress const& progress, std::size_t bytesDone)
{
    if (progress)
        progress(bytesDone);
}

// Whether the text holds U+E000, looked for a stretch at a time, each reported once passed.
bool holdsUtf8PlaceholderStart(std::string_view utf8, InputProgress const& progress)
{
    constexpr std::string_view start = "\xEE\x80\x80";
    for (std::size_t from = 0; from < utf8.size(); from += progressBytes) {
        // Each stretch looked at with the start of the next, so that nothing cut in two is missed.
        if (utf8.substr(from, progressBytes + start.size() - 1).find(start) != std::string_view::npos)
            return true;
        report(progress, std::min(utf8.size(), from + progressBytes));
    }
    return false;
}

// Parts transform on their own when nothing reaches from one to the next and nothing depends
// on how the placeholders of the whole text are numbered (each part numbers its own): no U+E000
// in the text (a placeholder written in it would name a span of the whole text), no term with
// a placeholder unit or a line break, no term of digits alone (it matches the digits of a
// placeholder, which cuts the words of Title Case there), and a kind that works line by line.
bool transformsInParts(
    std::string_view utf8, std::vector<std::u16string> const& terms, InputProgress const& progress)
{
    if (holdsUtf8PlaceholderStart(utf8, progress) || anyTermHoldsPlaceholderUnits(terms))
        return false;
    return std::none_of(terms.begin(), terms.end(), [](std::u16string const& term) {
        return term.find_first_of(u"\n\r") != std::u16string::npos
            || (!term.empty() && std::all_of(term.begin(), term.end(), isAsciiDigit));
    });
}

// Title Case works line by line and Smart Case starts a sentence at each line feed, but
// neither takes a line feed after CR for the end of a line.
bool cutsOnlyWhereLinesEnd(TextTransformKind kind)
{
    return kind == TextTransformKind::titleCase || kind == TextTransformKind::smartCase;
}

// Where the UTF-8 is cut into parts of about `partBytes`: just after a line feed (for Title
// Case and Smart Case one that ends a line, not one after CR), which never lies inside a
// multi-byte sequence. No link, address, path, tag, term, character, word, sentence or case
// context reaches across a line feed; only a code span can, so each part is entered in the
// code span state the parts before it leave (CodeSpanChain), and a part that leaves a span
// open that could still be taken reports it. The one context of the whole text, whether Smart Case takes it
// for shouted prose, is found over the parts first.
std::vector<std::size_t> partEnds(
    std::string_view utf8, TextTransformKind kind, std::size_t partBytes, InputProgress const& progress)
{
    std::vector<std::size_t> ends;
    std::size_t from = 0;
    std::size_t reported = 0;
    while (from < utf8.size()) {
        if (from - reported >= progressBytes) {
            report(progress, from);
            reported = from;
        }
        std::size_t at = from + partBytes - 1 < utf8.size() ? utf8.find('\n', from + partBytes - 1)
                                                            : std::string_view::npos;
        while (at != std::string_view::npos && cutsOnlyWhereLinesEnd(kind) && at > 0 && utf8[at - 1] == '\r')
            at = utf8.find('\n', at + 1);
        if (at == std::string_view::npos || at + 1 == utf8.size()) {
            ends.push_back(utf8.size());
            break;
        }
        ends.push_back(at + 1);
        from = at + 1;
    }
    return ends;
}

struct PartOutcome {
    std::u16string text;
    // The text as UTF-8, when the parts are encoded where they are made.
    std::string bytes;
    CaseLetterCounts letters;
    // A code span open at the end may be taken with text of the next part: the result holds
    // only when the next part blanks it.
    bool leftOpen { false };
    // A code span from the part before may be taken with text of this part.
    bool continuesOpenSpan { false };
};

// The storage a thread decodes its parts into, given back by a part done with it, so that a
// part's text is not first zeroed whole and then written over. Uppercase of 2 MB of the
// cli/bench/peers.sh corpus under callgrind: 127.0 million instructions down to 125.2 million
// (zeroing 7.2 down to 4.4 million of them).
std::u16string& partStorage()
{
    thread_local std::u16string storage;
    return storage;
}

// Whole lines from a cut on, decoded with their spans taken; nothing when they are not UTF-8.
std::optional<TakenText> takenPart(
    std::string_view bytes, TextProtectionOptions const& spanOptions, CodeSpanEdges& edges)
{
    std::u16string text = std::move(partStorage());
    // Only what lies past the last part's length is zeroed.
    text.resize(bytes.size());
    auto decoded = decodeUtf8(bytes, text.data());
    if (!decoded)
        return std::nullopt;
    text.resize(*decoded);
    return taken(std::move(text), spanOptions, &edges);
}

PartOutcome outcomeAt(CodeSpanEdges const& edges, bool last)
{
    PartOutcome outcome;
    outcome.leftOpen = !last && edges.leaving == CodeSpanState::openClear;
    outcome.continuesOpenSpan = edges.continuesOpenSpan;
    return outcome;
}

// A part's result encoded a short piece at a time as it is made, so that no UTF-16 copy of the
// whole part waits to be encoded. 10 MB of cli/bench/mixed_corpus.py prose on all cores, peak
// heap under heaptrack: title-case 5.43 MB down to 4.76 MB, smart-case 6.37 down to 5.99 MB,
// capitalize-words 5.28 down to 4.52 MB. The encoder asks room for three bytes a unit of each
// piece, so the bytes are given that much more than the result is expected to take; short
// pieces keep it small: no part then outgrows its bytes and copies them. Peak heap under
// heaptrack: title-case 4.70 MB down to 3.83 MB, smart-case 5.14 down to 4.20 MB,
// capitalize-words 4.45 down to 3.82 MB; peak memory from a pipe (/usr/bin/time -f %M,
// median of 3, load 17 on 15 cores) 22.2 MB down to 21.0 MB, 22.8 down to 20.3 MB and 22.1
// down to 20.7 MB; 2 MB under callgrind: 236.4, 302.6 and 214.6 million instructions down to
// 232.3, 266.5 and 211.4 million.
template<typename Transform> std::string encodedAsMade(std::size_t expectedBytes, Transform const& transform)
{
    constexpr std::size_t encodedPieceUnits = 1 << 12;
    Utf8Builder out(expectedBytes + 3 * encodedPieceUnits);
    PieceSink const sink = [&out](std::u16string_view piece) {
        out.append(piece);
        return true;
    };
    PieceWriter writer(&sink, encodedPieceUnits, expectedBytes);
    transform(writer);
    writer.finish();
    return out.take();
}

// Whole lines from a cut on, transformed alone; nothing when they are not UTF-8.
std::optional<PartOutcome> transformedPart(std::string_view bytes, bool last, TermMatcher const& matcher,
    PartContext const& context, CodeSpanEdges& edges)
{
    std::optional<TakenText> spansTaken = takenPart(bytes, spanOptionsOf(context.options), edges);
    if (!spansTaken)
        return std::nullopt;
    PartOutcome outcome = outcomeAt(edges, last);
    if (outcome.continuesOpenSpan)
        return outcome;
    if (context.encode && mapsStraightToUtf8(context.kind)) {
        Utf8PartWriter writer(withHeadroom(bytes.size()), spansTaken->text);
        mappedBetweenSpans(*spansTaken, context.kind, matcher, writer);
        outcome.bytes = writer.take();
        partStorage() = std::move(spansTaken->text);
        return outcome;
    }
    auto transform = [&](PieceWriter& writer) {
        if (context.kind == TextTransformKind::smartCase)
            smartCasedTaken(std::move(*spansTaken), matcher, context, writer);
        else
            transformTaken(writer, std::move(*spansTaken), context.kind, matcher, true);
    };
    if (context.encode) {
        outcome.bytes = encodedAsMade(withHeadroom(bytes.size()), transform);
        return outcome;
    }
    PieceWriter writer(nullptr, 0, spansTaken->text.size());
    transform(writer);
    outcome.text = std::move(writer.buffer());
    return outcome;
}

// The outcome of the parts from `first` to `last`, taken as one, entered as `edges` answers.
using PartWork
    = std::function<std::optional<PartOutcome>(std::size_t first, std::size_t last, CodeSpanEdges& edges)>;

// The letters and capitals of whole lines from a cut on, masked as Smart Case masks them.
std::optional<PartOutcome> countedPart(std::string_view bytes, bool last, TermMatcher const& matcher,
    TextProtectionOptions const& options, CodeSpanEdges& edges)
{
    std::optional<TakenText> spansTaken = takenPart(bytes, spanOptionsOf(options), edges);
    if (!spansTaken)
        return std::nullopt;
    PartOutcome outcome = outcomeAt(edges, last);
    if (outcome.continuesOpenSpan)
        return outcome;
    std::u16string masked = maskedForSmartCase(
        std::move(spansTaken->text), spansTaken->spans, matcher, options, spansTaken->placeholders);
    outcome.letters = caseLetterCounts(masked);
    return outcome;
}

// The processors this process may run on, up to four: more parts in flight cost memory for
// little more speed on a shared desktop.
std::size_t workerThreads()
{
    return std::min<std::size_t>(usableCores(), 4);
}

// Parts transformed ahead of the one being written, by a few threads, at most a few parts
// ahead so that the results waiting to be written stay small. With one thread the parts are
// transformed as they are asked for. cli/bench/peers.sh on this 16-processor machine, 10 MB
// mixed text: uppercase 0.28 s on one thread, 0.14 to 0.16 s on four, peak memory 3.3 times
// the input either way.
class PartWorkers {
public:
    using Work = std::function<std::optional<PartOutcome>(std::size_t part)>;

    PartWorkers(std::size_t parts, std::size_t threads, Work work)
        : m_work(std::move(work))
        , m_slots(parts)
        , m_window(threads + 1)
    {
        if (threads < 2 || parts < 2)
            return;
        // Where no thread can be had (too little memory for its stack, say), the parts are
        // transformed here, one after the other.
        try {
            for (std::size_t i = 0; i < threads; ++i)
                m_threads.emplace_back([this] { run(); });
        } catch (std::system_error const&) {
        }
    }

    ~PartWorkers()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
    }

    PartWorkers(PartWorkers const&) = delete;
    PartWorkers& operator=(PartWorkers const&) = delete;

    std::optional<PartOutcome> take(std::size_t part)
    {
        if (m_threads.empty())
            return m_work(part);
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_slots[part].done || m_failure; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        return std::move(m_slots[part].outcome);
    }

    // Parts before this one are no longer wanted.
    void skipTo(std::size_t part)
    {
        if (m_threads.empty())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_wanted = part;
            m_claimed = std::max(m_claimed, part);
            for (std::size_t i = 0; i < part && i < m_slots.size(); ++i)
                m_slots[i].outcome.reset();
        }
        m_changed.notify_all();
    }

private:
    struct Slot {
        bool done { false };
        std::optional<PartOutcome> outcome;
    };

    void run()
    {
        for (;;) {
            std::size_t part = 0;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] {
                    return m_stopping || m_claimed >= m_slots.size() || m_claimed < m_wanted + m_window;
                });
                if (m_stopping || m_claimed >= m_slots.size())
                    return;
                part = m_claimed++;
            }
            std::optional<PartOutcome> outcome;
            try {
                outcome = m_work(part);
            } catch (...) {
                std::lock_guard lock(m_mutex);
                m_failure = std::current_exception();
                m_stopping = true;
                m_changed.notify_all();
                return;
            }
            {
                std::lock_guard lock(m_mutex);
                m_slots[part].done = true;
                if (part >= m_wanted)
                    m_slots[part].outcome = std::move(outcome);
            }
            m_changed.notify_all();
        }
    }

    Work m_work;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots;
    std::size_t m_window;
    std::size_t m_wanted { 0 };
    std::size_t m_claimed { 0 };
    bool m_stopping { false };
    std::exception_ptr m_failure;
    // Last, so that the threads end before anything they use goes.
    std::vector<std::jthread> m_threads;
};

// The code span state each part is entered in. A part reports what it does to each state as
// soon as its other spans are taken, and waits for the state it is entered in; the states are
// worked out in order as the reports come in, so the parts still run side by side.
// 100 MB of cli/bench/mixed_corpus.py prose (paths and links inside code spans), uppercase
// on four threads: 0.99 s, no faster than one thread, when any backtick left open merged the
// parts (a path swallowing a closing backtick leaves the opening one to pair with the next);
// with the states carried from part to part, and the encoding and the UTF-8 check also off
// the writing thread, 0.34 s against 0.89 s on one core (title-case 0.49 against 1.43 s,
// smart-case 0.50 against 1.45 s; cli/bench/peers.sh at load 4 to 9 on 15 cores).
class CodeSpanChain {
public:
    explicit CodeSpanChain(std::size_t parts)
        : m_passages(parts)
        , m_entering { CodeSpanState::closed }
    {
        m_entering.resize(parts + 1);
    }

    CodeSpanState enter(std::size_t part, CodeSpanPassage const& passage)
    {
        std::unique_lock lock(m_mutex);
        m_passages[part] = passage;
        resolve();
        m_changed.wait(lock, [&] { return m_entering[part] || m_stopping; });
        return m_entering[part].value_or(CodeSpanState::closed);
    }

    // For a part whose state was worked out before.
    CodeSpanState entered(std::size_t part)
    {
        std::lock_guard lock(m_mutex);
        return m_entering[part].value_or(CodeSpanState::closed);
    }

    // The state after `last`, learnt from a text that ran through the parts up to it as one
    // (the parts between may never report).
    void left(std::size_t last, CodeSpanState state)
    {
        {
            std::lock_guard lock(m_mutex);
            m_entering[last + 1] = state;
            m_resolved = std::max(m_resolved, last + 1);
            resolve();
        }
        m_changed.notify_all();
    }

    // Parts still waiting give up (their results are no longer wanted).
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
    }

private:
    void resolve()
    {
        bool learnt = false;
        for (; m_resolved < m_passages.size() && m_passages[m_resolved] && m_entering[m_resolved];
             ++m_resolved) {
            m_entering[m_resolved + 1] = m_passages[m_resolved]->from(*m_entering[m_resolved]);
            learnt = true;
        }
        if (learnt)
            m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<CodeSpanPassage>> m_passages;
    std::vector<std::optional<CodeSpanState>> m_entering;
    std::size_t m_resolved { 0 };
    bool m_stopping { false };
};

// Goes through the parts in order, each taken by `use` (which may stop the walk by answering
// false); false when a part is not UTF-8.
template<typename Use>
bool throughParts(
    std::vector<std::size_t> const& ends, std::size_t threads, PartWork const& work, Use const& use)
{
    CodeSpanChain chain(ends.size());
    PartWorkers workers(ends.size(), threads, [&](std::size_t part) {
        CodeSpanEdges edges { [&](CodeSpanPassage const& passage) { return chain.enter(part, passage); } };
        return work(part, part, edges);
    });
    // Before the workers are joined, none may still wait for a state.
    struct StopChain {
        CodeSpanChain& chain;
        ~StopChain() { chain.stop(); }
    } stopChain { chain };
    auto startOf = [&](std::size_t part) { return part ? ends[part - 1] : 0; };
    // The part after one that left a span open, taken to see whether it blanks the span.
    std::optional<PartOutcome> ahead;
    for (std::size_t part = 0; part < ends.size();) {
        std::optional<PartOutcome> outcome = ahead ? std::move(ahead) : workers.take(part);
        ahead.reset();
        // A code span the next part does not blank may be taken with text further on: the
        // part takes in the next ones, twice as much text each time, until none is.
        std::size_t last = part;
        while (outcome && outcome->leftOpen) {
            workers.skipTo(last + 1);
            ahead = workers.take(last + 1);
            if (!ahead)
                return false;
            if (!ahead->continuesOpenSpan)
                break;
            ahead.reset();
            std::size_t wanted = 2 * (ends[last] - startOf(part));
            while (last + 1 < ends.size() && ends[last] - startOf(part) < wanted)
                ++last;
            CodeSpanEdges edges { [&](CodeSpanPassage const&) { return chain.entered(part); } };
            outcome = work(part, last, edges);
            chain.left(last, edges.leaving);
        }
        if (!outcome)
            return false;
        if (!use(*outcome, last))
            return true;
        part = last + 1;
        workers.skipTo(part);
    }
    return true;
}

} // namespace

std::u16string transformed(std::u16string&& text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options)
{
    PieceWriter writer(nullptr, 0, text.size());
    transformInto(writer, std::move(text), kind, terms, options);
    return std::move(writer.buffer());
}

std::u16string transformed(std::u16string_view text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options)
{
    return transformed(std::u16string(text), kind, terms, options);
}

bool transformInPieces(std::u16string&& text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, PieceSink const& sink,
    std::size_t pieceUnits)
{
    PieceWriter writer(&sink, pieceUnits, text.size());
    transformInto(writer, std::move(text), kind, terms, options);
    return writer.finish();
}

namespace {

// Where the result of the text of UTF-8 goes: as UTF-16 pieces, or as UTF-8 encoded by the
// threads that made each part.
struct Utf8Output {
    PieceSink const* text { nullptr };
    BytePieceSink const* bytes { nullptr };
    InputProgress const* progress { nullptr };
};

bool transformWholeUtf8(std::string_view utf8, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, Utf8Output output,
    std::size_t pieceUnits)
{
    auto text = utf16FromUtf8(utf8);
    if (!text)
        return false;
    if (output.text)
        return transformInPieces(std::move(*text), kind, terms, options, *output.text, pieceUnits);
    return transformInPieces(
        std::move(*text), kind, terms, options,
        [&](std::u16string_view piece) { return encodeUtf8InChunks(piece, *output.bytes); }, pieceUnits);
}

bool transformUtf8InParts(std::string_view utf8, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, Utf8Output output,
    std::size_t partBytes, std::size_t pieceUnits, std::size_t threads)
{
    static InputProgress const unreported;
    InputProgress const& progress = output.progress ? *output.progress : unreported;
    if (!transformsInParts(utf8, terms, progress))
        return transformWholeUtf8(utf8, kind, terms, options, output, pieceUnits);
    auto const sharedMatcher = termMatcherFor(terms);
    std::vector<std::size_t> const ends = partEnds(utf8, kind, std::max<std::size_t>(partBytes, 1), progress);
    std::size_t const workers = threads ? threads : workerThreads();
    auto bytesOf = [&](std::size_t first, std::size_t last) {
        std::size_t start = first ? ends[first - 1] : 0;
        return utf8.substr(start, ends[last] - start);
    };
    PartContext context { kind, options, false };
    if (kind == TextTransformKind::smartCase && options.correctAllUppercaseProse) {
        // Each letter of what is left is at least one of its bytes, so the walk stops as soon
        // as the text can no longer be shouted prose.
        CaseLetterCounts counts;
        bool stoppedEarly = false;
        bool decoded = throughParts(
            ends, workers,
            [&](std::size_t first, std::size_t last, CodeSpanEdges& edges) {
                return countedPart(
                    bytesOf(first, last), last + 1 == ends.size(), *sharedMatcher, options, edges);
            },
            [&](PartOutcome const& outcome, std::size_t last) {
                report(progress, ends[last]);
                counts.letters += outcome.letters.letters;
                counts.capitals += outcome.letters.capitals;
                stoppedEarly = !mayBeAllCapsProse(counts, utf8.size() - ends[last]);
                return !stoppedEarly;
            });
        if (!decoded)
            return false;
        context.shouted = !stoppedEarly && isAllCapsProse(counts);
    }
    context.encode = output.bytes != nullptr;
    PieceWriter writer(output.text, pieceUnits, output.text ? std::min(utf8.size(), partBytes) : 0);
    bool stopped = false;
    bool decoded = throughParts(
        ends, workers,
        [&](std::size_t first, std::size_t last, CodeSpanEdges& edges) {
            return transformedPart(
                bytesOf(first, last), last + 1 == ends.size(), *sharedMatcher, context, edges);
        },
        [&](PartOutcome const& outcome, std::size_t last) {
            if (output.bytes) {
                stopped = !outcome.bytes.empty() && !(*output.bytes)(outcome.bytes);
                if (!stopped)
                    report(progress, ends[last]);
                return !stopped;
            }
            writer.appendWhole(outcome.text);
            return !writer.stopped();
        });
    return decoded && !stopped && writer.finish();
}

} // namespace

bool transformUtf8InPieces(std::string_view utf8, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, PieceSink const& sink,
    std::size_t partBytes, std::size_t pieceUnits, std::size_t threads)
{
    return transformUtf8InParts(
        utf8, kind, terms, options, { &sink, nullptr }, partBytes, pieceUnits, threads);
}

bool transformUtf8ToUtf8InPieces(std::string_view utf8, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, BytePieceSink const& sink,
    std::size_t partBytes, std::size_t threads, InputProgress const& progress)
{
    return transformUtf8InParts(
        utf8, kind, terms, options, { nullptr, &sink, &progress }, partBytes, defaultPieceUnits, threads);
}

} // namespace wordloom::fast
