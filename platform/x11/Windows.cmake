# SPDX-License-Identifier: MIT
# What the floating palette asks of the window manager.
wordloom_ensure_library(wl_platform_x11 ${WL_PLATFORM_X11_LINKS})
target_sources(wl_platform_x11 PRIVATE X11WindowActivation.cpp)
