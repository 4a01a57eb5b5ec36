# SPDX-License-Identifier: MIT
# The line tools and their commands: pure functions over text, Qt-free.
wordloom_ensure_library(wl_clipboard ${WL_CLIPBOARD_LINKS})
target_sources(wl_clipboard PRIVATE LineTools.cpp LineToolCommands.cpp)

wordloom_add_test(NAME LineToolsTest SOURCES tests/LineToolsTest.cpp LIBS wl_clipboard)
wordloom_add_test(NAME LineToolCommandsTest SOURCES tests/LineToolCommandsTest.cpp LIBS wl_clipboard)
wordloom_add_fuzzer(NAME fuzz_line_tools SOURCES fuzz/LineToolsFuzzer.cpp LIBS wl_clipboard
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/line_tools)
