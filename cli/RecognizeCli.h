// SPDX-License-Identifier: MIT
#pragma once

#include "cli/FilterCommand.h"

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace wordloom::cli {

// recognize [--scale N] FILE…: the text a screen capture of each picture would put on the
// clipboard (before any case change), through the capture's own recognition.
void addRecognizeCommand(CLI::App& app, FileCommand& chosen);

// No screen has this many pixels: a larger picture is refused before it is decoded.
inline constexpr int largestPictureMegapixels = 100;

// Each file's text is written to `output` as soon as it is read, the texts joined by a blank
// line; a picture without text gives nothing. An unreadable file, one too large or a failed
// recognition is named in one line on `errors`, and the other files are still read. The
// exit status: 1 when any file failed or the output could not be written, else 0.
int recognizeFiles(std::vector<std::string> const& paths, double pixelsPerPoint, int output, int errors);

} // namespace wordloom::cli
