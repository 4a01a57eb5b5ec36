# SPDX-License-Identifier: MIT
# wordloom-text starts anew for every short text a shortcut or an editor hands it, and most of
# its start-up went on loading ICU, libxml2 and the C++ library and binding their symbols (all
# before main under the hardening's -z now). A program whose WORDLOOM_LINK_STATIC property is
# set gets ICU and the C++ library linked in and loads only what it calls (libxml2 lives in the
# rich-text helper): perf stat over 100 runs, uppercase of 20 bytes, 3.1 ms of CPU and 493 page
# faults down to 1.8 ms and 384, where perl -e1 takes 1.75 ms. Everything else, the tray above
# all, whose Qt brings the shared ICU anyway, links them shared as before. wl_icu stands for
# ICU in every target_link_libraries.
option(WORDLOOM_STATIC_FILTER "Link ICU and the C++ library into wordloom-text" ON)

find_library(WORDLOOM_ICUI18N_ARCHIVE libicui18n.a)
find_library(WORDLOOM_ICUUC_ARCHIVE libicuuc.a)
find_library(WORDLOOM_ICUDATA_ARCHIVE libicudata.a)
mark_as_advanced(WORDLOOM_ICUI18N_ARCHIVE WORDLOOM_ICUUC_ARCHIVE WORDLOOM_ICUDATA_ARCHIVE)

# The sanitizers and the fuzzer want their runtimes to see every library as it is loaded.
set(WORDLOOM_CAN_LINK_STATIC OFF)
if(WORDLOOM_STATIC_FILTER AND NOT WORDLOOM_FUZZ AND NOT WORDLOOM_SANITIZE
   AND NOT "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize"
   AND WORDLOOM_ICUI18N_ARCHIVE AND WORDLOOM_ICUUC_ARCHIVE AND WORDLOOM_ICUDATA_ARCHIVE)
  set(WORDLOOM_CAN_LINK_STATIC ON)
endif()

set(wordloom_static_icu ${WORDLOOM_ICUI18N_ARCHIVE} ${WORDLOOM_ICUUC_ARCHIVE} ${WORDLOOM_ICUDATA_ARCHIVE}
    ${CMAKE_DL_LIBS} m pthread)
set(wordloom_linked_static "$<BOOL:$<TARGET_PROPERTY:WORDLOOM_LINK_STATIC>>")

add_library(wl_icu INTERFACE)
if(WORDLOOM_CAN_LINK_STATIC)
  target_link_libraries(wl_icu INTERFACE
    "$<${wordloom_linked_static}:${wordloom_static_icu}>"
    "$<$<NOT:${wordloom_linked_static}>:ICU::uc;ICU::i18n>")
  target_include_directories(wl_icu INTERFACE ${ICU_INCLUDE_DIRS})
else()
  target_link_libraries(wl_icu INTERFACE ICU::uc ICU::i18n)
endif()

# Marks a program to link the libraries above into itself.
function(wordloom_link_static target)
  if(WORDLOOM_CAN_LINK_STATIC)
    set_property(TARGET ${target} PROPERTY WORDLOOM_LINK_STATIC ON)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc LINKER:--as-needed)
  endif()
endfunction()
