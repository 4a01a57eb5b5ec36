# SPDX-License-Identifier: MIT
# The line-tool prompts and the presenter every alert and prompt goes through.
wordloom_ensure_library(wl_clipboard_ui ${WL_CLIPBOARD_UI_LINKS})
target_sources(wl_clipboard_ui PRIVATE PromptDialog.cpp DialogPresenter.cpp ScriptedPresenter.cpp
  LineToolPrompts.cpp BalancedText.cpp)

find_package(Qt6 REQUIRED COMPONENTS Test)
wordloom_add_test(NAME LineToolPromptsTest SOURCES tests/LineToolPromptsTest.cpp LIBS wl_clipboard_ui)
wordloom_add_test(NAME PromptDialogTest SOURCES tests/PromptDialogTest.cpp
  LIBS wl_clipboard_ui Qt6::Test LABELS x11 TIMEOUT 60)
