# SPDX-License-Identifier: MIT
# The production path of the transforms and statistics: same results as the step-by-step
# reference, in linear time.
target_sources(wl_engine PRIVATE
  fast/FastCaseSteps.cpp
  fast/FastPatterns.cpp
  fast/FastSpans.cpp
  fast/FastStatistics.cpp
  fast/FastTerms.cpp
  fast/FastText.cpp
  fast/FastTransform.cpp)

wordloom_add_test(NAME engine_fast_test
  SOURCES
    fast/tests/FastPatternsTest.cpp
    fast/tests/FastTextTest.cpp
    bench/MixedText.cpp
    fast/tests/FastDifferentialTest.cpp
  LIBS wl_engine)

wordloom_add_fuzzer(NAME fuzz_transform_differential
  SOURCES fast/fuzz/TransformDifferentialFuzzer.cpp
  LIBS wl_engine
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fast/fuzz/corpus/fuzz_transform_differential)
