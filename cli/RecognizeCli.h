// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace wordloom::cli {

// A subcommand that works on files rather than standard input: the whole run, giving the exit
// status.
using FileCommand = std::function<int()>;

// recognize [--scale N] FILE…: the text a screen capture of each picture would put on the
// clipboard (before any case change), through the capture's own recognition.
void addRecognizeCommand(CLI::App& app, FileCommand& chosen);

struct RecognizeRun {
    std::string output;
    std::string errors;
    int exitCode { 0 };
};
// Files whose pictures hold text give their text, joined by a blank line when there are
// several. An unreadable file or a failed recognition is named on standard error (status 1);
// the other files are still read.
RecognizeRun recognizeFiles(std::vector<std::string> const& paths, double pixelsPerPoint);

} // namespace wordloom::cli
