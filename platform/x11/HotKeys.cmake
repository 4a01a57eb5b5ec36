# SPDX-License-Identifier: MIT
# Global hot keys as key grabs on the root window.
wordloom_ensure_library(wl_platform_x11 ${WL_PLATFORM_X11_LINKS})
target_sources(wl_platform_x11 PRIVATE KeyGrabs.cpp X11GlobalHotKeys.cpp)
target_link_libraries(wl_platform_x11 PUBLIC wl_settings PRIVATE xcb-xkb)

wordloom_add_test(NAME KeyGrabsTest SOURCES tests/KeyGrabsTest.cpp LIBS wl_platform_x11)
