// SPDX-License-Identifier: MIT
#pragma once

#include "cli/FilterCommand.h"

#include <string>

namespace CLI {
class App;
}

namespace wordloom::cli {

// html-to-text and rtf-to-text: standard input holds the document; standard output gets what
// the application would put on the clipboard for it.
void addRichTextCommands(CLI::App& app, FilterAction& chosen);

// A document without text is written back unchanged, with a message and exit status 1.
FilterResult htmlToText(std::string_view document);
FilterResult rtfToText(std::string_view document);

} // namespace wordloom::cli
