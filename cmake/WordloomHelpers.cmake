# SPDX-License-Identifier: MIT

# wordloom_add_test(NAME n SOURCES a.cpp... LIBS l... [LABELS x11] [TIMEOUT s] [QT_MAIN]
#                   [CORE_QT_MAIN] [SESSION_BUS] [THREADED] [WAYLAND_LABS sway kwin gnome])
# One GoogleTest executable per tested unit; LABELS x11 marks tests that need a display.
# QT_MAIN gives it the shared entry point that makes a QApplication first, CORE_QT_MAIN one
# that makes a QCoreApplication. THREADED marks the tests of code that runs on threads of its
# own: the ThreadSanitizer build runs those. WAYLAND_LABS runs
# it inside each of those headless Wayland desktops instead (tests n_sway..., label wayland).
# SESSION_BUS runs it on a session bus of its own, for tests that drive a program by AT-SPI.
function(wordloom_add_test)
  if(NOT WORDLOOM_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT_MAIN;CORE_QT_MAIN;SESSION_BUS;THREADED" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;WAYLAND_LABS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT_MAIN)
    target_sources(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport/QtTestMain.cpp)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Widgets)
  elseif(T_CORE_QT_MAIN)
    target_sources(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport/CoreQtTestMain.cpp)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Core)
  endif()
  # scripts/check-test-sources.sh compares this list with the *Test.cpp files of the tree.
  foreach(source IN LISTS T_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    file(APPEND ${PROJECT_BINARY_DIR}/test-sources.txt "${source}\n")
  endforeach()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main rapidcheck)
  target_compile_definitions(${T_NAME} PRIVATE
    WORDLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" WORDLOOM_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(T_WAYLAND_LABS)
    wordloom_add_lab_test(NAME ${T_NAME} SCRIPT ${PROJECT_SOURCE_DIR}/scripts/lab/run-in-lab.sh
      ARGS $<TARGET_FILE:${T_NAME}> DESKTOPS ${T_WAYLAND_LABS} TIMEOUT ${T_TIMEOUT})
    return()
  endif()
  if(T_SESSION_BUS)
    add_test(NAME ${T_NAME} COMMAND dbus-run-session -- $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  if(NOT T_LABELS)
    set(T_LABELS headless)
  endif()
  if(T_THREADED)
    list(APPEND T_LABELS threads)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()

# wordloom_add_lab_test(NAME n SCRIPT file ARGS a... DESKTOPS sway kwin gnome [TIMEOUT s])
# Runs SCRIPT ARGS once inside each of those headless Wayland desktops (scripts/wayland-lab.sh),
# as the tests n_sway, n_kwin, n_gnome of the label wayland.
function(wordloom_add_lab_test)
  if(NOT WORDLOOM_TESTS)
    return()
  endif()
  cmake_parse_arguments(L "" "NAME;SCRIPT;TIMEOUT" "ARGS;DESKTOPS" ${ARGN})
  if(NOT L_TIMEOUT)
    set(L_TIMEOUT 120)
  endif()
  # The lab ends the script itself a little earlier: a runner's timeout would leave it running.
  math(EXPR inner "${L_TIMEOUT} - 20")
  foreach(desktop IN LISTS L_DESKTOPS)
    add_test(NAME ${L_NAME}_${desktop}
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/wayland-lab.sh with ${desktop} ${L_SCRIPT} ${L_ARGS})
    # 77: the desktop's packages are missing.
    set_tests_properties(${L_NAME}_${desktop} PROPERTIES LABELS wayland TIMEOUT ${L_TIMEOUT}
      SKIP_RETURN_CODE 77 ENVIRONMENT WORDLOOM_LAB_TIMEOUT=${inner})
  endforeach()
endfunction()

# wordloom_add_fuzzer(NAME n SOURCES a.cpp... LIBS l... CORPUS dir)
# Built with libFuzzer under WORDLOOM_FUZZ; otherwise a small driver replays the corpus.
function(wordloom_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(WORDLOOM_FUZZ)
    add_executable(${F_NAME} ${F_SOURCES})
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    add_test(NAME ${F_NAME}_corpus COMMAND ${F_NAME} -runs=0 ${F_CORPUS})
    file(APPEND ${PROJECT_BINARY_DIR}/fuzzers.txt "${F_NAME} ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME} ${F_CORPUS}\n")
    set_tests_properties(${F_NAME}_corpus PROPERTIES LABELS "fuzz" TIMEOUT 600)
  elseif(WORDLOOM_TESTS)
    add_executable(${F_NAME}_replay ${F_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/FuzzReplayMain.cpp)
    target_link_libraries(${F_NAME}_replay PRIVATE ${F_LIBS})
    add_test(NAME ${F_NAME}_replay COMMAND ${F_NAME}_replay ${F_CORPUS})
    set_tests_properties(${F_NAME}_replay PROPERTIES LABELS "headless" TIMEOUT 600)
  endif()
endfunction()

# wordloom_add_atspi_test(NAME n SCRIPT file.py [ARGS a...] [TIMEOUT s])
# A display test in Python that drives the running program through AT-SPI, on a session bus
# of its own; the script imports the shared helpers of testsupport/wordloom_atspi.py.
function(wordloom_add_atspi_test)
  if(NOT WORDLOOM_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;SCRIPT;TIMEOUT" "ARGS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_test(NAME ${T_NAME}
    COMMAND dbus-run-session -- /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/${T_SCRIPT} ${T_ARGS})
  set_tests_properties(${T_NAME} PROPERTIES LABELS x11 TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "PYTHONPATH=${PROJECT_SOURCE_DIR}/testsupport;PYTHONDONTWRITEBYTECODE=1")
endfunction()

# wordloom_add_script_test(NAME n SCRIPT file [ARGS a...] [LABELS l...] [TIMEOUT s])
# A test written in Python or shell, run by its interpreter (scripts/check-test-sources.sh
# finds a *_test.py or *_test.sh that no test runs).
function(wordloom_add_script_test)
  if(NOT WORDLOOM_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;SCRIPT;TIMEOUT" "ARGS;LABELS" ${ARGN})
  cmake_path(ABSOLUTE_PATH T_SCRIPT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
  if(T_SCRIPT MATCHES "\\.py$")
    set(interpreter /usr/bin/python3)
  else()
    set(interpreter /bin/bash)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${interpreter} ${T_SCRIPT} ${T_ARGS})
  if(NOT T_LABELS)
    set(T_LABELS headless)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
endfunction()
