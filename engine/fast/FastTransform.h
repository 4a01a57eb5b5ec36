// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom::fast {

// The production path of TextTransformer::transform: the same text as transformReference for
// every input, in time linear in the text length.
std::u16string transformed(std::u16string_view text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options);
// The same, with the text's own storage as working room.
std::u16string transformed(std::u16string&& text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options);

// Receives the result in order, piece by piece, none ending between the halves of a surrogate
// pair; returning false asks for no more.
using PieceSink = std::function<bool(std::u16string_view piece)>;

inline constexpr std::size_t defaultPieceUnits = 1 << 16;
inline constexpr std::size_t defaultPartBytes = std::size_t { 1 } << 17;

// transformed() handed out in pieces of about `pieceUnits` as they are made, so that the
// whole result never exists at once; the text's storage is the working room. False when the
// sink stopped it.
bool transformInPieces(std::u16string&& text, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, PieceSink const& sink,
    std::size_t pieceUnits = defaultPieceUnits);

// transformInPieces of the text of UTF-8, decoded a part of about `partBytes` at a time where
// the parts transform on their own, so that the whole text never exists in UTF-16. False when
// the sink stopped it or the bytes are not UTF-8; the bytes are checked as they are decoded,
// so a caller that must not write part of a result checks them first (isWellFormedUtf8).
// Parts are transformed by `threads` threads (0: one per processor this process may use, up
// to four), and handed out in order.
bool transformUtf8InPieces(std::string_view utf8, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, PieceSink const& sink,
    std::size_t partBytes = defaultPartBytes, std::size_t pieceUnits = defaultPieceUnits,
    std::size_t threads = 0);

using BytePieceSink = std::function<bool(std::string_view piece)>;
// Told, on the thread handing out the result, how far a walk through the text has gone: the
// memory of the bytes before `bytesDone` may be let go of where they can be had again (the pages
// of a mapped file), for they are not read again soon. The walks start over from the start of
// the text a few times.
using InputProgress = std::function<void(std::size_t bytesDone)>;

// transformUtf8InPieces with the result as UTF-8, encoded by the threads that transform the
// parts, so that the thread writing it out only passes it on.
bool transformUtf8ToUtf8InPieces(std::string_view utf8, TextTransformKind kind,
    std::vector<std::u16string> const& terms, TextProtectionOptions const& options, BytePieceSink const& sink,
    std::size_t partBytes = defaultPartBytes, std::size_t threads = 0, InputProgress const& progress = {});

} // namespace wordloom::fast
