// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ClipboardRewrite.h"
#include "engine/TextTransformer.h"

#include <functional>
#include <memory>
#include <string_view>

namespace wordloom {

class ClipboardRewrite;
class FocusedSelection;
class KeystrokePoster;
class ProtectedTermsStore;

enum class ServiceOutcome {
    carriedOut,
    declined, // nothing at all was changed
    // The paste could not be posted and the clipboard, which held no plain text to put back,
    // keeps the transformed text.
    notPasted,
};

// What an in-place transform works on; all of it outlives the provider.
struct SelectionServicesServices {
    FocusedSelection& selection;
    ClipboardRewrite& rewrite;
    KeystrokePoster& keystrokes;
};

// Transforms the selection of the focused application in place. X11 has no channel that hands
// a selection to a service and takes the answer back, so the answer goes through the
// clipboard: the previous clipboard text is saved for Restore Previous Clipboard, the result
// is written as plain text and pasted over the selection with the paste keystroke. One
// request at a time: another one while the paste waits for the keys to be let go is declined,
// since it would save our own answer as the user's clipboard and paste twice.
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
    bool isBusy() const { return m_busy; }

private:
    void paste(ClipboardRewrite::Replaced replaced, Done done);
    void finish(Done const& done, ServiceOutcome outcome);

    ProtectedTermsStore& m_termsStore;
    SelectionServicesServices m_services;
    bool m_busy { false };
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

} // namespace wordloom
