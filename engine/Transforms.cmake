# SPDX-License-Identifier: MIT
# The case transforms, protected spans and text statistics.
target_sources(wl_engine PRIVATE
  CharacterClasses.cpp
  ProtectedSpans.cpp
  RegexMatches.cpp
  SmartCase.cpp
  TextStatistics.cpp
  TextTransformer.cpp
  TitleCase.cpp)

foreach(unit CharacterClasses ProtectedSpans SmartCase TitleCase TextTransformer TextStatistics
        TransformProperties Utf8)
  wordloom_add_test(NAME ${unit}Test SOURCES tests/${unit}Test.cpp LIBS wl_engine)
endforeach()

wordloom_add_fuzzer(NAME fuzz_transform SOURCES fuzz/TransformFuzzer.cpp LIBS wl_engine
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/transform)

