// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <functional>
#include <string_view>

namespace wordloom {

class AppSettings;
class ClipboardHistory;
class ClipboardManager;
class ClipboardMonitor;
class FocusedSelection;
class KeystrokePoster;
class ProtectedTermsStore;

enum class ServiceOutcome {
    carriedOut,
    declined, // nothing at all was changed
};

// What an in-place transform works on; all of it outlives the provider.
struct SelectionServicesServices {
    FocusedSelection& selection;
    ClipboardManager& clipboard;
    ClipboardHistory& history;
    ClipboardMonitor& monitor;
    AppSettings& settings;
    KeystrokePoster& keystrokes;
};

// Transforms the selection of the focused application in place. X11 has no channel that hands
// a selection to a service and takes the answer back, so the answer goes through the
// clipboard: the previous clipboard text is saved for Restore Previous Clipboard, the result
// is written as plain text and pasted over the selection with the paste keystroke.
class SelectionServicesProvider {
public:
    using Done = std::function<void(ServiceOutcome)>;

    SelectionServicesProvider(ProtectedTermsStore& termsStore, SelectionServicesServices services);

    void transformSmartCase(Done done = {}) { performService(TextTransformKind::smartCase, std::move(done)); }
    void transformTitleCase(Done done = {}) { performService(TextTransformKind::titleCase, std::move(done)); }
    void transformUppercase(Done done = {}) { performService(TextTransformKind::uppercase, std::move(done)); }
    void transformLowercase(Done done = {}) { performService(TextTransformKind::lowercase, std::move(done)); }
    void transformCapitalizeWords(Done done = {})
    {
        performService(TextTransformKind::capitalizeWords, std::move(done));
    }

    // `done` hears the outcome once the paste keystroke has been posted (or at once when the
    // request is declined); it may be called before this returns.
    void performService(TextTransformKind kind, Done done);

private:
    ProtectedTermsStore& m_termsStore;
    SelectionServicesServices m_services;
};

} // namespace wordloom
