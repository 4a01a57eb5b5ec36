# SPDX-License-Identifier: MIT
# The CLIPBOARD selection behind the Pasteboard interface.
wordloom_ensure_library(wl_platform_x11 ${WL_PLATFORM_X11_LINKS})
target_sources(wl_platform_x11 PRIVATE FrozenPasteboard.cpp X11ClipboardTargets.cpp X11SelectionReader.cpp
  X11Pasteboard.cpp)

wordloom_add_test(NAME X11ClipboardTargetsTest SOURCES tests/X11ClipboardTargetsTest.cpp LIBS wl_platform_x11)
wordloom_add_test(NAME X11PasteboardTest SOURCES tests/X11PasteboardTest.cpp LIBS wl_platform_x11
  LABELS x11 TIMEOUT 180)

# One that misbehaves: silent, re-claiming, or offering a flood of targets (tests, stall probe).
if(WORDLOOM_TESTS OR WORDLOOM_BENCHMARKS)
  add_executable(x11_hostile_owner tests/HostileClipboardOwner.cpp)
  target_link_libraries(x11_hostile_owner PRIVATE xcb)
endif()
# A clipboard manager that takes the clipboard of a program that quits.
if(WORDLOOM_TESTS)
  add_executable(x11_clipboard_manager tests/ClipboardManagerHelper.cpp)
  target_link_libraries(x11_clipboard_manager PRIVATE xcb)
endif()

# A second X client that owns the clipboard with several targets at once, for display tests.
if(WORDLOOM_TESTS)
  add_executable(x11_clipboard_owner tests/ClipboardOwner.cpp)
  target_link_libraries(x11_clipboard_owner PRIVATE Qt6::Gui)
  if(TARGET X11PasteboardTest)
    add_dependencies(X11PasteboardTest x11_hostile_owner)
    target_compile_definitions(X11PasteboardTest PRIVATE
      WORDLOOM_X11_HOSTILE_OWNER="$<TARGET_FILE:x11_hostile_owner>")
  endif()
endif()
