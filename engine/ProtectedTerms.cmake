# SPDX-License-Identifier: MIT
# The persisted protected-terms list.
target_sources(wl_engine PRIVATE ProtectedTermsStore.cpp)
wordloom_add_test(NAME ProtectedTermsStoreTest SOURCES tests/ProtectedTermsStoreTest.cpp
  LIBS wl_engine wl_platform_memory)
