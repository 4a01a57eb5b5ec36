# SPDX-License-Identifier: MIT
# What the keys of the X keyboard type, for turning key presses into chords.
wordloom_ensure_library(wl_platform_x11 ${WL_PLATFORM_X11_LINKS})
target_sources(wl_platform_x11 PRIVATE X11KeyboardMap.cpp)
