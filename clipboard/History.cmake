# SPDX-License-Identifier: MIT
# The one-level restore history.
wordloom_ensure_library(wl_clipboard ${WL_CLIPBOARD_LINKS})
target_sources(wl_clipboard PRIVATE ClipboardHistory.cpp)
wordloom_add_test(NAME ClipboardHistoryTest SOURCES tests/ClipboardHistoryTest.cpp
  LIBS wl_clipboard wl_platform_memory)
