# SPDX-License-Identifier: MIT
# Global hot keys as key grabs on the root window.
wordloom_ensure_library(wl_platform_x11 ${WL_PLATFORM_X11_LINKS})
target_sources(wl_platform_x11 PRIVATE KeyGrabs.cpp X11GlobalHotKeys.cpp)
target_link_libraries(wl_platform_x11 PUBLIC wl_settings PRIVATE xcb-xkb)

wordloom_add_test(NAME KeyGrabsTest SOURCES tests/KeyGrabsTest.cpp LIBS wl_platform_x11)

# A second X client that holds a key combination, for display tests.
if(WORDLOOM_TESTS)
  add_executable(x11_grab_holder tests/GrabHolder.cpp)
  target_link_libraries(x11_grab_holder PRIVATE xcb xcb-keysyms)
endif()

wordloom_add_test(NAME X11GlobalHotKeysTest SOURCES tests/X11GlobalHotKeysTest.cpp
  LIBS wl_platform_x11 wl_platform_memory Qt6::Test LABELS x11 TIMEOUT 60)
if(TARGET X11GlobalHotKeysTest)
  set_tests_properties(X11GlobalHotKeysTest PROPERTIES ENVIRONMENT "GTEST_FILTER=X11GlobalHotKeys.*")
  add_test(NAME X11GlobalHotKeysOffscreenTest COMMAND X11GlobalHotKeysTest -platform offscreen
    --gtest_filter=OffscreenHotKeys.*)
  set_tests_properties(X11GlobalHotKeysOffscreenTest PROPERTIES LABELS headless TIMEOUT 60)
endif()
