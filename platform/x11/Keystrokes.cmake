# SPDX-License-Identifier: MIT
# Synthetic paste keystrokes through XTest.
find_package(Qt6 REQUIRED COMPONENTS Test)
wordloom_ensure_library(wl_platform_x11 ${WL_PLATFORM_X11_LINKS})
target_sources(wl_platform_x11 PRIVATE XTestKeystrokePoster.cpp)

wordloom_add_test(NAME XTestKeystrokePosterTest SOURCES tests/XTestKeystrokePosterTest.cpp
  LIBS wl_platform_x11 Qt6::Widgets Qt6::Test LABELS x11 TIMEOUT 60)
