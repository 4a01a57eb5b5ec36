# SPDX-License-Identifier: MIT
# The hardening Debian builds its own packages with (dpkg-buildflags with hardening=+all on
# Debian 12): fortified libc calls, the strong stack protector, format checks, relocations made
# read-only and bound before main. Optimised builds only: _FORTIFY_SOURCE needs the optimiser,
# and the sanitizer and fuzzing builds bring instrumentation of their own.
option(WORDLOOM_HARDENING "Build optimised programs with the distribution's hardening flags" ON)
if(WORDLOOM_HARDENING AND NOT WORDLOOM_FUZZ AND NOT WORDLOOM_SANITIZE
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
                      -Werror=format-security -Wdate-time)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
