// SPDX-License-Identifier: MIT
#pragma once

// GCC 12 reports a null dereference it imagines inside CLI11's own string splitting.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop
