# SPDX-License-Identifier: MIT
# The clipboard monitor: the poll, the usable-text state and the automatic clear.
wordloom_ensure_library(wl_clipboard_ui ${WL_CLIPBOARD_UI_LINKS})
target_sources(wl_clipboard_ui PRIVATE Background.cpp ClipboardMonitor.cpp)
target_link_libraries(wl_clipboard_ui PUBLIC wl_settings)

wordloom_add_test(NAME ClipboardMonitorTest SOURCES tests/ClipboardMonitorTest.cpp
  LIBS wl_clipboard_ui wl_platform_memory)
wordloom_add_test(NAME ClipboardMonitorX11Test SOURCES tests/ClipboardMonitorX11Test.cpp
  LIBS wl_clipboard_ui wl_platform_x11 LABELS x11 TIMEOUT 120)
if(TARGET ClipboardMonitorX11Test AND TARGET x11_clipboard_owner)
  add_dependencies(ClipboardMonitorX11Test x11_clipboard_owner)
  target_compile_definitions(ClipboardMonitorX11Test PRIVATE
    WORDLOOM_X11_CLIPBOARD_OWNER="$<TARGET_FILE:x11_clipboard_owner>")
endif()

# Not named *_benchmark: it needs a display, so bench/monitor_refresh.sh runs it on the test
# desktop instead of the headless benchmark loop.
if(WORDLOOM_BENCHMARKS)
  add_executable(clipboard_monitor_refresh_bench bench/ClipboardMonitorRefreshBench.cpp)
  target_link_libraries(clipboard_monitor_refresh_bench PRIVATE wl_clipboard_ui wl_platform_x11
    benchmark::benchmark)
endif()
