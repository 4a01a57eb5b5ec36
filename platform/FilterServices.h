// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TextRecognizer.h"
#include "platform/UserDefaults.h"

#include <memory>

namespace wordloom {

// The services of the command-line programs, which run without Qt or a display: their loader,
// as PlatformServices is the application's. Each comes from a library of its own, so that
// wordloom-text does not load the recognition engine.

// The application's own settings file, read at every run (wl_platform_filter).
std::unique_ptr<UserDefaults> loadFilterUserDefaults();
// The engine that reads the text of picture files (wl_platform_file_recognition, which also
// reads the files: PictureFile.h).
std::unique_ptr<TextRecognizer> loadFileTextRecognizer();

} // namespace wordloom
