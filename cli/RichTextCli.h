// SPDX-License-Identifier: MIT
#pragma once

#include "cli/FilterCommand.h"

#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace wordloom::cli {

inline constexpr char const* htmlToTextName = "html-to-text";
inline constexpr char const* rtfToTextName = "rtf-to-text";
// Runs the rich-text filters, so that wordloom-text itself never loads the HTML parser.
inline constexpr char const* richTextHelperName = "wordloom-text-rich";

// html-to-text and rtf-to-text: standard input holds the document; standard output gets what
// the application would put on the clipboard for it. The helper does the work.
void addRichTextCommands(CLI::App& app, FileCommand& chosen);

// A document without text is written back unchanged, with a message and exit status 1.
FilterResult htmlToText(std::string_view document);
FilterResult rtfToText(std::string_view document);
// The filter of a rich-text operation by its name.
std::optional<FilterAction> richTextFilter(std::string_view operation);

} // namespace wordloom::cli
