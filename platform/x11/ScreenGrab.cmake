# SPDX-License-Identifier: MIT
# Still pictures of the screens for the capture, and whether windows can be translucent.
wordloom_ensure_library(wl_platform_x11 ${WL_PLATFORM_X11_LINKS})
target_sources(wl_platform_x11 PRIVATE QtPixelImage.cpp X11Compositing.cpp X11ScreenGrabber.cpp)
