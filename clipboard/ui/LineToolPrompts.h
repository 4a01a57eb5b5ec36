// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/LineToolCommands.h"
#include "widgets/Presenter.h"

namespace wordloom {

// The line tools that read the clipboard as text; HTML to Plain Text reads HTML and has no
// prompt, so its caller handles it apart.
enum class LineToolCommand {
    sortLines,
    removeDuplicateLines,
    removeEmptyLines,
    numberLines,
    bulletLines,
    joinLines,
    splitLines,
    linesMatchingRegex,
    linesContaining,
    fixWhitespace,
    findAndReplaceClipboard,
};

// Shows the command's prompts, if any, and checks the answers, all before the clipboard is
// read. `hasUsableText` is the clipboard state as last refreshed.
PreparedLineTool promptForLineTool(LineToolCommand command, Presenter& presenter, bool hasUsableText);

} // namespace wordloom
