// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// The five case transforms, in the order every list of them shows.
enum class TextTransformKind {
    smartCase,
    titleCase,
    uppercase,
    lowercase,
    capitalizeWords,
};

inline constexpr std::array<TextTransformKind, 5> allTextTransformKinds {
    TextTransformKind::smartCase,
    TextTransformKind::titleCase,
    TextTransformKind::uppercase,
    TextTransformKind::lowercase,
    TextTransformKind::capitalizeWords,
};

// The raw value is at once the display name and the identity of a kind.
std::u16string_view rawValue(TextTransformKind kind);
inline std::u16string_view displayName(TextTransformKind kind)
{
    return rawValue(kind);
}

// Exact, case-sensitive comparison with the raw values; anything else is no kind.
std::optional<TextTransformKind> textTransformKindFromRawValue(std::u16string_view raw);

// Which spans the transforms leave as written. The defaults are the settings' defaults.
struct TextProtectionOptions {
    bool preserveProtectedTerms { true };
    bool preserveURLs { true };
    bool preserveEmails { true };
    bool preserveFilePaths { true };
    bool preserveHashtagsAndMentions { true };
    bool preserveCodeLikeTokens { true };
    bool correctAllUppercaseProse { true };

    bool operator==(TextProtectionOptions const&) const = default;
};

// One immutable value per operation: callers build it from the current terms and options,
// call transform once and drop it.
struct TextTransformer {
    std::vector<std::u16string> protectedTerms;
    TextProtectionOptions protectionOptions;

    // Text cut into what a transform may change and what it must copy as the term list spells it.
    struct Segment {
        // `protected` is a C++ keyword, hence the trailing underscore.
        enum class Kind {
            plain,
            protected_,
        };
        Kind kind { Kind::plain };
        std::u16string text;

        static Segment plain(std::u16string text) { return { Kind::plain, std::move(text) }; }
        static Segment protectedTerm(std::u16string text) { return { Kind::protected_, std::move(text) }; }
        bool operator==(Segment const&) const = default;
    };

    // Never fails; an empty text comes back empty.
    std::u16string transform(std::u16string_view text, TextTransformKind kind) const;

    // transform of a text the caller gives up, its storage the working room, handed to `sink`
    // piece by piece as it is made (none ending between the halves of a surrogate pair), so
    // that the whole result never exists at once. A sink returning false stops it; so does
    // the result.
    bool transformInPieces(std::u16string&& text, TextTransformKind kind,
        std::function<bool(std::u16string_view piece)> const& sink) const;

    // The text of UTF-8 transformed into UTF-8 handed out in pieces, decoded a part at a time
    // where the parts transform on their own, so that the whole text need never exist in
    // UTF-16. Bytes that are not UTF-8 stop it where they are met: check them first to write
    // all or nothing.
    // `progress` is told, on the calling thread, how far a walk through the text has gone
    // (fast::InputProgress).
    bool transformUtf8ToUtf8InPieces(std::string_view utf8, TextTransformKind kind,
        std::function<bool(std::string_view piece)> const& sink,
        std::function<void(std::size_t bytesDone)> const& progress = {}) const;

    // The step-by-step implementation; stays callable so a faster path can be checked against it.
    std::u16string transformReference(std::u16string_view text, TextTransformKind kind) const;

    // First character uppercased, the rest lowercased: "hELLO" -> "Hello", "ß" -> "SS".
    static std::u16string capitalizedWord(std::u16string_view word);

    // Each maximal run of letter-only characters capitalised on its own: "don't" -> "Don'T".
    static std::u16string capitalizedWords(std::u16string_view segment);

    // The options span masking sees: protected terms are handled by segmentation instead.
    TextProtectionOptions spanOptions() const;
};

} // namespace wordloom
