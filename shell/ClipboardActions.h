// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/LineToolCommands.h"
#include "clipboard/ui/LineToolPrompts.h"
#include "engine/TextTransformer.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

class AppSettings;
class CaptureHistory;
class ClipboardHistory;
class ClipboardManager;
class ClipboardMonitor;
class KeystrokePoster;
class Presenter;
class ProtectedTermsStore;
class UserDefaults;

// What the clipboard commands work on; all of it outlives the actions.
struct ClipboardActionServices {
    ClipboardManager& clipboard;
    ClipboardHistory& history;
    ClipboardMonitor& monitor;
    CaptureHistory& captures;
    AppSettings& settings;
    UserDefaults& defaults;
    Presenter& presenter;
    KeystrokePoster& keystrokes;
    // The application's one store: what the transforms protect and what the windows opened
    // from the menu keep.
    ProtectedTermsStore& termsStore;
};

// The bodies of the clipboard commands. Each runs to its end at once (prompts and alerts are
// modal), so callers that come from a menu schedule them for after the menu has closed.
class ClipboardActions {
public:
    explicit ClipboardActions(ClipboardActionServices services);

    ProtectedTermsStore& termsStore() const { return m_services.termsStore; }

    void transformClipboard(TextTransformKind kind);
    void clearFormatting();
    // The half of the Automatically Clear Formatting switch that turns it on.
    void switchOnAutomaticClearFormatting();
    void pastePlainText(bool interactive);
    void restoreClipboard();
    // `identifier` is what the menu entry carried; anything but a known capture does nothing.
    void restoreCaptureFromHistory(std::string_view identifier);
    void runLineTool(LineToolCommand command);
    void htmlToPlainText();

    void showAlert(std::u16string_view message);

private:
    using Compute = std::function<LineToolResult(std::u16string_view text)>;
    // Read, save for restoring, write the new text as plain text only, refresh the monitor.
    void rewriteClipboard(bool strict, Compute const& compute);

    ClipboardActionServices m_services;
};

} // namespace wordloom
