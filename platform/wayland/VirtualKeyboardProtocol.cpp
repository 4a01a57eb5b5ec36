// SPDX-License-Identifier: MIT
// The virtual keyboard protocol's interface tables, generated as C, compiled as C++ after the
// header's extern "C" declarations so they keep their names.
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "virtual-keyboard-unstable-v1-protocol.c"
#pragma GCC diagnostic pop
