# SPDX-License-Identifier: MIT
# The persisted protected-terms list.
target_sources(wl_engine PRIVATE ProtectedTermsStore.cpp)
