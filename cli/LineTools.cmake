# SPDX-License-Identifier: MIT
# The line tools of wordloom-text.
target_sources(wl_cli PRIVATE LineToolCli.cpp)
target_link_libraries(wl_cli PUBLIC wl_clipboard)
wordloom_add_test(NAME LineToolCliTest SOURCES tests/LineToolCliTest.cpp)
if(WORDLOOM_TESTS)
  add_dependencies(LineToolCliTest wordloom-text)
endif()
