// SPDX-License-Identifier: MIT
#include "capture/CaptureHistory.h"

#include "text/IcuText.h"
#include "text/TrimSet.h"
#include "text/Utf8.h"

#include <nlohmann/json.hpp>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace wordloom {

namespace {

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
constexpr double referenceDateOffset = 978307200.0;

using icutext::copyOf;
using icutext::toU16;

// Empty text counts as blank too, since the loop then finds no character outside the trim set.
bool isBlank(std::u16string_view text)
{
    auto unicode = copyOf(text);
    for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
        if (!isInTrimSet(static_cast<char32_t>(unicode.char32At(i))))
            return false;
    }
    return true;
}

bool isWhiteSpaceOrNewline(UChar32 c)
{
    auto category = u_charType(c);
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR
        || (c >= 0x09 && c <= 0x0D) || c == 0x85;
}

// Canonically equivalent texts compare equal, as the platform's string equality does.
bool canonicallyEqual(std::u16string_view a, std::u16string_view b)
{
    if (a == b)
        return true;
    UErrorCode status = U_ZERO_ERROR;
    auto const* nfd = icu::Normalizer2::getNFDInstance(status);
    // If ICU cannot supply its normalizer, differing texts count as different, so add() keeps both
    // instead of dropping one.
    if (U_FAILURE(status))
        return false;
    auto left = nfd->normalize(copyOf(a), status);
    auto right = nfd->normalize(copyOf(b), status);
    return U_SUCCESS(status) && left == right;
}

// A space is only noted when white space is met and written once the next visible character
// arrives. Leading white space is dropped because nothing is joined yet, and trailing white space
// because nothing follows: " a \n b " becomes "a b".
std::u16string collapsedWhiteSpace(std::u16string_view text)
{
    auto unicode = copyOf(text);
    icu::UnicodeString joined;
    bool pendingSpace = false;
    for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
        auto c = unicode.char32At(i);
        if (isWhiteSpaceOrNewline(c)) {
            pendingSpace = !joined.isEmpty();
            continue;
        }
        if (pendingSpace)
            joined.append(u' ');
        pendingSpace = false;
        joined.append(c);
    }
    return toU16(joined);
}

// Boundaries of the user-perceived characters, the start and the end included.
std::vector<int32_t> characterBoundaries(icu::UnicodeString const& text)
{
    // The result has one entry more than there are characters, so empty text gives just { 0 }. The
    // entries are UTF-16 indices.
    std::vector<int32_t> boundaries { 0 };
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator each code point counts as a character, so a title may be cut inside
    // a combined one, but not inside a surrogate pair.
    if (U_FAILURE(status)) {
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
            boundaries.push_back(text.moveIndex32(i, 1));
        return boundaries;
    }
    characters->setText(text);
    characters->first();
    for (auto boundary = characters->next(); boundary != icu::BreakIterator::DONE;
         boundary = characters->next())
        boundaries.push_back(boundary);
    return boundaries;
}

} // namespace

CaptureHistory::CaptureHistory(UserDefaults& defaults, Clock clock)
    : m_defaults(defaults)
    , m_clock(std::move(clock))
{
    load();
}

double CaptureHistory::referenceDateNow()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count() - referenceDateOffset;
}

void CaptureHistory::add(std::u16string_view text)
{
    // Blank text leaves the list alone: no callback and no write.
    if (isBlank(text))
        return;
    // Removing equal texts before the insertion means that a repeated capture moves to the front
    // with a new id and time, and does not use up a second place.
    std::erase_if(m_items, [&](auto const& item) { return canonicallyEqual(item.text, text); });
    m_items.insert(m_items.begin(), CaptureHistoryItem { Uuid::random(), std::u16string(text), m_clock() });
    // The newest item is at the front, so shrinking from the back drops the oldest.
    if (m_items.size() > maximumItems)
        m_items.resize(maximumItems);
    announce();
    save();
}

// Returns a copy, which stays valid when the list changes. An id that has dropped out of the list
// gives nullopt.
std::optional<std::u16string> CaptureHistory::text(Uuid const& id) const
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](auto const& item) { return item.id == id; });
    if (it == m_items.end())
        return std::nullopt;
    return it->text;
}

void CaptureHistory::clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    announce();
    // This stores an empty array under the key; the key itself is not removed.
    save();
}

// The length is counted in user-perceived characters and includes the ellipsis. With maxLength 5,
// "wordloom" is cut at boundaries[4], which is 4, and becomes "word…". A maxLength of 0 means no
// limit.
std::u16string CaptureHistory::menuTitle(std::u16string_view text, std::size_t maxLength)
{
    auto joined = collapsedWhiteSpace(text);
    if (joined.empty())
        return u"Captured Text";
    auto boundaries = characterBoundaries(copyOf(joined));
    auto characterCount = boundaries.size() - 1;
    if (characterCount <= maxLength || maxLength == 0)
        return joined;
    return joined.substr(0, static_cast<std::size_t>(boundaries[maxLength - 1])) + u"\u2026";
}

std::optional<std::string> CaptureHistory::encode(std::vector<CaptureHistoryItem> const& items)
{
    auto array = nlohmann::json::array();
    for (auto const& item : items) {
        nlohmann::json object;
        object["id"] = item.id.toString();
        object["text"] = utf8FromUtf16(item.text);
        object["capturedAt"] = item.capturedAt;
        array.push_back(std::move(object));
    }
    // dump() throws when a string is not valid UTF-8; the whole list then counts as not encodable.
    try {
        auto json = array.dump();
        // The encoder this format comes from escapes every solidus; readers accept both forms.
        std::string escaped;
        escaped.reserve(json.size());
        // Working byte by byte is enough: in JSON a solidus occurs only inside strings, and no
        // multi-byte UTF-8 sequence contains its byte.
        for (char c : json) {
            if (c == '/')
                escaped += '\\';
            escaped += c;
        }
        return escaped;
    } catch (nlohmann::json::exception const&) {
        return std::nullopt;
    }
}

// All or nothing: one entry with a missing key, a wrong type, a bad id or bad UTF-8 rejects the
// whole list. Unknown keys are ignored.
std::optional<std::vector<CaptureHistoryItem>> CaptureHistory::decode(std::string_view json)
{
    // With exceptions turned off, malformed JSON gives a discarded value, which the array check
    // below also catches.
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_array())
        return std::nullopt;
    std::vector<CaptureHistoryItem> items;
    for (auto const& object : parsed) {
        if (!object.is_object())
            return std::nullopt;
        auto id = object.find("id");
        auto text = object.find("text");
        auto capturedAt = object.find("capturedAt");
        if (id == object.end() || text == object.end() || capturedAt == object.end() || !id->is_string()
            || !text->is_string() || !capturedAt->is_number())
            return std::nullopt;
        auto uuid = Uuid::parse(id->get_ref<std::string const&>());
        auto utf16 = utf16FromUtf8(text->get_ref<std::string const&>());
        if (!uuid || !utf16)
            return std::nullopt;
        items.push_back({ *uuid, std::move(*utf16), capturedAt->get<double>() });
    }
    return items;
}

void CaptureHistory::load()
{
    auto data = m_defaults.dataForKey(defaultsKey);
    // A missing or unreadable value starts an empty history. Nothing is written back here, so the
    // stored value stays until the next add() or a clear() that removes something.
    auto decoded = data ? decode(data->bytes) : std::nullopt;
    m_items = decoded ? std::move(*decoded) : std::vector<CaptureHistoryItem> {};
    if (m_items.size() > maximumItems)
        m_items.resize(maximumItems);
}

void CaptureHistory::save()
{
    // When encoding fails, the value stored earlier is kept.
    if (auto json = encode(m_items))
        m_defaults.setObject(DefaultsData { std::move(*json) }, defaultsKey);
}

void CaptureHistory::announce()
{
    // Calling an empty std::function would throw, and no callback need be set.
    if (m_onChange)
        m_onChange();
}

} // namespace wordloom
