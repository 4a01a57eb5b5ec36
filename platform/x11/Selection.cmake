# SPDX-License-Identifier: MIT
# The PRIMARY selection of the focused window, for in-place transforms.
wordloom_ensure_library(wl_platform_x11 ${WL_PLATFORM_X11_LINKS})
target_sources(wl_platform_x11 PRIVATE X11FocusedSelection.cpp)
target_link_libraries(wl_platform_x11 PRIVATE xcb-res)
