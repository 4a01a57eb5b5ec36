// SPDX-License-Identifier: MIT
#include "cli/RichTextCli.h"

#include "cli/Helpers.h"

#include "cli/Cli11.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace wordloom::cli {

namespace {

// Standard input is left unread for the helper, which runs the whole filter itself.
int runHelper(char const* operation)
{
    std::string path = helperPath(richTextHelperName);
    if (path.empty()) {
        std::fprintf(stderr, "wordloom-text: %s is not installed (%s)\n", operation, richTextHelperName);
        return exitInvalidInput;
    }
    // The helper accepts exactly one argument after its name and prints its usage otherwise, so
    // the array holds the name, the operation and the null that ends the list for execv.
    char* arguments[] { const_cast<char*>(richTextHelperName), const_cast<char*>(operation), nullptr };
    ::execv(path.c_str(), arguments);
    // Reached only when execv fails: on success the helper has replaced this process, and its exit
    // status is the command's.
    std::fprintf(stderr, "wordloom-text: cannot start %s: %s\n", operation, std::strerror(errno));
    return exitInvalidInput;
}

} // namespace

void addRichTextCommands(CLI::App& app, FileCommand& chosen)
{
    // Parsing only stores the run in chosen, which is captured by reference and must outlive the
    // parse.
    app.add_subcommand(htmlToTextName, "Plain text of the HTML document, as HTML to Plain Text makes it")
        ->callback([&chosen] { chosen = [] { return runHelper(htmlToTextName); }; });
    app.add_subcommand(rtfToTextName, "Plain text of the RTF document, as Clear Formatting makes it")
        ->callback([&chosen] { chosen = [] { return runHelper(rtfToTextName); }; });
}

} // namespace wordloom::cli
