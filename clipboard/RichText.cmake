# SPDX-License-Identifier: MIT
# Clipboard reading rules and the RTF and HTML readers behind them.
wordloom_ensure_library(wl_clipboard ${WL_CLIPBOARD_LINKS})
target_sources(wl_clipboard PRIVATE ClipboardManager.cpp ControlCharacters.cpp HtmlReader.cpp RtfReader.cpp)

wordloom_add_test(NAME RtfReaderTest SOURCES tests/RtfReaderTest.cpp LIBS wl_clipboard)
wordloom_add_test(NAME HtmlReaderTest SOURCES tests/HtmlReaderTest.cpp LIBS wl_clipboard)
wordloom_add_test(NAME ClipboardManagerTest SOURCES tests/ClipboardManagerTest.cpp
  LIBS wl_clipboard wl_platform_memory)

wordloom_add_fuzzer(NAME fuzz_rtf_reader SOURCES fuzz/RtfReaderFuzzer.cpp LIBS wl_clipboard
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/rtf_reader)
wordloom_add_fuzzer(NAME fuzz_html_reader SOURCES fuzz/HtmlReaderFuzzer.cpp LIBS wl_clipboard
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/html_reader)


# Over the real X11 clipboard, with xclip as the other program.
if(WORDLOOM_GUI)
  wordloom_add_test(NAME ClipboardManagerX11Test SOURCES tests/ClipboardManagerX11Test.cpp
    LIBS wl_clipboard wl_platform_x11 LABELS x11 TIMEOUT 180)
endif()
