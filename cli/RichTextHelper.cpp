// SPDX-License-Identifier: MIT
// wordloom-text-rich OPERATION: html-to-text or rtf-to-text of wordloom-text, which hands them
// here with standard input unread.
#include "cli/FilterRunner.h"
#include "cli/RichTextCli.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace wordloom::cli;
    auto filter = argc == 2 ? richTextFilter(argv[1]) : std::nullopt;
    if (!filter) {
        std::fprintf(
            stderr, "usage: %s %s|%s < document > text\n", richTextHelperName, htmlToTextName, rtfToTextName);
        return exitUsage;
    }
    return runFilter(*filter);
}
