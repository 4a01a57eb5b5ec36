// SPDX-License-Identifier: MIT
// The protocol's interface tables, generated as C, compiled here as C++: the header's extern "C"
// declarations come first so the tables keep the names the client code links against. Hidden
// visibility cannot be added to names declared before, and need not be in a program.
#include "wlr-data-control-unstable-v1-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "wlr-data-control-unstable-v1-protocol.c"
#pragma GCC diagnostic pop
