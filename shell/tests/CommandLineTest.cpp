// SPDX-License-Identifier: MIT
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Feeds parseCommandLine a table of command lines and compares what comes back. A row expects
// either a request or an exit status: 0 for help and version, 2 for a usage error.
TEST(CommandLine, EachStartBecomesOneRequestOrAnExitStatus)
{
    struct Case {
        QStringList arguments;
        std::optional<StartRequest> request;
        std::optional<int> exitStatus;
    };
    // A region is accepted only together with the capture action, in either order, and turns the
    // request into "capture-region" with the region as its argument. Its offsets may be negative,
    // as in 10,-20,300,40, but a zero width, a missing number or the form 1e3 is refused. Action
    // names are matched with their case, and repeating an option is an error, not an override.
    Case const cases[] {
        { {}, StartRequest {}, std::nullopt },
        { { "--action", "title-case" }, StartRequest { "action", "title-case" }, std::nullopt },
        { { "--action=paste-plain-text" }, StartRequest { "action", "paste-plain-text" }, std::nullopt },
        { { "--action", "palette" }, StartRequest { "action", "palette" }, std::nullopt },
        { { "--action", "capture" }, StartRequest { "action", "capture" }, std::nullopt },
        { { "--action", "Title-Case" }, std::nullopt, 2 },
        { { "--action" }, std::nullopt, 2 },
        { { "--action", "capture", "--action", "palette" }, std::nullopt, 2 },
        { { "--bogus" }, std::nullopt, 2 },
        { { "title-case" }, std::nullopt, 2 },
        { { "--action", "capture", "--region", "10,-20,300,40" },
            StartRequest { "capture-region", "10,-20,300,40" }, std::nullopt },
        { { "--region=0,0,8,8", "--action=capture" }, StartRequest { "capture-region", "0,0,8,8" },
            std::nullopt },
        { { "--region", "0,0,100,100" }, std::nullopt, 2 },
        { { "--action", "title-case", "--region", "0,0,100,100" }, std::nullopt, 2 },
        { { "--action", "capture", "--region", "0,0,0,100" }, std::nullopt, 2 },
        { { "--action", "capture", "--region", "0,0,100" }, std::nullopt, 2 },
        { { "--action", "capture", "--region", "0,0,1e3,100" }, std::nullopt, 2 },
        { { "--action", "capture", "--region", "0,0,1,1", "--region", "0,0,2,2" }, std::nullopt, 2 },
        { { "--help" }, std::nullopt, 0 },
        { { "--version" }, std::nullopt, 0 },
    };
    for (auto const& c : cases) {
        // The program's name goes in front because the parser expects the whole argument list, as
        // main passes it.
        auto parsed = parseCommandLine(QStringList { "wordloom" } + c.arguments);
        auto const label = c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.exitStatus, c.exitStatus) << label;
        // Where an exit status is expected the request goes unchecked, since main returns before
        // it looks at one.
        if (c.request) {
            EXPECT_EQ(parsed.request, *c.request) << label;
        }
    }
}

} // namespace
} // namespace wordloom
