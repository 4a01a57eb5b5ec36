// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ClipboardRewrite.h"
#include "engine/TextTransformer.h"
#include "palette/ui/SelectionCut.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

class ClipboardRewrite;
class FocusedSelection;
class KeystrokePoster;
class ProtectedTermsStore;

enum class ServiceOutcome {
    carriedOut,
    declined, // the application's text is as it was
    // The selection was cut but the result could not be pasted: the clipboard holds the cut
    // text, so a paste puts it back, and Restore Previous Clipboard has the user's clipboard.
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
// clipboard: the previous clipboard text is saved for Restore Previous Clipboard, the
// application cuts its selection (SelectionCut, which confirms that it did), and the result is
// written as plain text and pasted where the selection was. One request at a time: another
// one while the first waits for the keys to be let go is declined, since it would save our
// own answer as the user's clipboard and paste twice.
class SelectionServicesProvider {
public:
    using Done = std::function<void(ServiceOutcome)>;

    SelectionServicesProvider(ProtectedTermsStore& termsStore, SelectionServicesServices services);
    ~SelectionServicesProvider();
    SelectionServicesProvider(SelectionServicesProvider const&) = delete;
    SelectionServicesProvider& operator=(SelectionServicesProvider const&) = delete;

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
    // Why the request that ended last did not carry out, in words for the user; empty after
    // one that did.
    std::string const& explanation() const { return m_explanation; }

private:
    void replaceCut(
        std::u16string result, std::u16string selected, std::optional<std::u16string> userText, Done done);
    void declineUncut(SelectionCut::Outcome cut, std::optional<std::u16string> userText, Done done);
    void paste(std::u16string selected, Done done);
    void finish(Done const& done, ServiceOutcome outcome, std::string explanation = {});

    ProtectedTermsStore& m_termsStore;
    SelectionServicesServices m_services;
    std::unique_ptr<SelectionCut> m_cut;
    bool m_busy { false };
    std::string m_explanation;
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

} // namespace wordloom
