// SPDX-License-Identifier: MIT
#include "platform/x11/X11ClipboardTargets.h"

#include "platform/Pasteboard.h"
#include "text/Utf8.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <memory>

namespace wordloom {
namespace {

// Maps the target names an X selection offers to pasteboard types, and decodes the bytes that come
// back. Several targets can stand for one type, so one function decides the type of a target, and
// both the type list and the reverse lookup are built on it. For plain text the reverse lookup
// also sorts the targets by how reliably their encoding is known. The decoder then picks the
// encoding from the property type first and the target name second.
constexpr std::array<std::string_view, 10> protocolTargets {
    "TARGETS",
    "MULTIPLE",
    "TIMESTAMP",
    "SAVE_TARGETS",
    "DELETE",
    "INSERT_SELECTION",
    "INSERT_PROPERTY",
    "LENGTH",
    // Encodings of the same text that are never asked for.
    "COMPOUND_TEXT",
    "C_STRING",
};

// Folds A to Z by hand, so the result does not depend on the locale and bytes above 0x7f stay as
// they are.
std::string lowercase(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return result;
}

std::string withoutSpaces(std::string_view text)
{
    std::string result;
    std::ranges::copy_if(text, std::back_inserter(result), [](char c) { return c != ' ' && c != '\t'; });
    return result;
}

// "Text/Plain; charset=UTF-8" -> "text/plain"
std::string mimeEssence(std::string_view target)
{
    // Without a semicolon find() gives npos, and substr() then takes the whole name.
    return lowercase(withoutSpaces(target.substr(0, target.find(';'))));
}

// The charset parameter of a MIME target, lowercase, empty when there is none.
std::string mimeCharset(std::string_view target)
{
    // Spaces are removed first, so that "; charset = UTF-8" also matches the key.
    auto const parameters = lowercase(withoutSpaces(target));
    constexpr std::string_view key = ";charset=";
    auto const at = parameters.find(key);
    if (at == std::string::npos)
        return {};
    auto value = parameters.substr(at + key.size());
    value = value.substr(0, value.find(';'));
    // The size check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

bool isUtf8Charset(std::string_view charset)
{
    return charset == "utf-8" || charset == "utf8";
}

bool isPlainTextTarget(std::string_view target)
{
    return target == "UTF8_STRING" || target == "STRING" || target == "TEXT"
        || mimeEssence(target) == "text/plain";
}

// Lower ranks are asked for first.
int plainTextRank(std::string_view target)
{
    // STRING, text/plain, UTF8_STRING and text/plain;charset=utf-8 rank 3, 2, 0 and 1, so explicit
    // UTF-8 comes first and Latin-1 STRING after plain text without a charset. Other named
    // charsets come last.
    if (target == "UTF8_STRING")
        return 0;
    if (target == "STRING")
        return 3;
    if (target == "TEXT")
        return 4;
    auto const charset = mimeCharset(target);
    if (isUtf8Charset(charset))
        return 1;
    if (charset.empty())
        return 2;
    return 5;
}

std::u16string fromLatin1(std::string_view bytes)
{
    // Latin-1 bytes equal the first 256 code points. The step through unsigned char matters where
    // char is signed: 0xe9 would otherwise turn into 0xffe9.
    std::u16string text(bytes.size(), u'\0');
    std::ranges::transform(
        bytes, text.begin(), [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
    return text;
}

std::optional<std::u16string> fromCharset(std::string const& charset, std::string_view bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(
        ucnv_open(charset.c_str(), &status), &ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    // By default ICU replaces bytes it cannot convert. With the stop callback they become an
    // error, and the whole text is refused.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    auto const length = static_cast<int32_t>(bytes.size());
    // Room for two UTF-16 units per byte and a terminator, so 5 bytes get 11 units. Should that
    // not be enough, ICU reports an overflow, which counts as failure below.
    std::u16string text(bytes.size() * 2 + 1, u'\0');
    auto const written = ucnv_toUChars(
        converter.get(), text.data(), static_cast<int32_t>(text.size()), bytes.data(), length, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.resize(static_cast<std::size_t>(written));
    return text;
}

} // namespace

// Protocol targets give nothing, as they carry no content to offer. A target that fits no known
// type is returned unchanged, so it can still be asked for under its own name.
std::optional<std::string> pasteboardTypeForTarget(std::string_view target)
{
    if (std::ranges::find(protocolTargets, target) != protocolTargets.end())
        return std::nullopt;
    if (isPlainTextTarget(target))
        return std::string(PasteboardType::string);
    auto const essence = mimeEssence(target);
    if (essence == "text/html")
        return std::string(PasteboardType::html);
    if (essence == "text/rtf" || essence == "application/rtf" || essence == "text/richtext")
        return std::string(PasteboardType::rtf);
    return std::string(target);
}

// Types keep the order in which their first target appears: UTF8_STRING, text/html, STRING gives
// the string type and then html.
std::vector<std::string> pasteboardTypesForTargets(std::vector<std::string> const& targets)
{
    std::vector<std::string> types;
    for (auto const& target : targets) {
        auto type = pasteboardTypeForTarget(target);
        if (type && std::ranges::find(types, *type) == types.end())
            types.push_back(std::move(*type));
    }
    return types;
}

std::vector<std::string> targetsForPasteboardType(
    std::string_view type, std::vector<std::string> const& targets)
{
    std::vector<std::string> matching;
    // A protocol target maps to nullopt, which never equals a type, so it is left out here too.
    std::ranges::copy_if(targets, std::back_inserter(matching),
        [type](std::string const& target) { return pasteboardTypeForTarget(target) == type; });
    if (type == PasteboardType::string) {
        // The sort is stable, so targets of equal rank stay in the order they were offered.
        std::ranges::stable_sort(
            matching, {}, [](std::string const& target) { return plainTextRank(target); });
    }
    return matching;
}

bool isTextPasteboardType(std::string_view type)
{
    return type == PasteboardType::string || type == PasteboardType::html || type == PasteboardType::rtf
        || mimeEssence(type).starts_with("text/");
}

std::optional<std::u16string> decodeTextTarget(
    std::string_view target, std::string_view propertyType, std::string_view bytes)
{
    // The property type says what was actually delivered, so it goes before the target: a request
    // for TEXT answered as UTF8_STRING is read as UTF-8.
    if (propertyType == "UTF8_STRING")
        return utf16FromUtf8(bytes);
    if (propertyType == "STRING")
        return fromLatin1(bytes);
    if (target == "UTF8_STRING")
        return utf16FromUtf8(bytes);
    if (target == "STRING")
        return fromLatin1(bytes);
    if (mimeEssence(target) != "text/plain")
        return std::nullopt; // TEXT answered in an encoding we do not read, such as COMPOUND_TEXT
    auto const charset = mimeCharset(target);
    // Plain text that names no charset is read as UTF-8.
    if (charset.empty() || isUtf8Charset(charset))
        return utf16FromUtf8(bytes);
    return fromCharset(charset, bytes);
}

} // namespace wordloom
