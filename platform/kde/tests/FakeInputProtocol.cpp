// SPDX-License-Identifier: MIT
// The fake-input protocol's interface tables, generated as C, compiled as C++ after the header's
// extern "C" declarations so they keep their names.
#include "fake-input-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "fake-input-protocol.c"
#pragma GCC diagnostic pop
