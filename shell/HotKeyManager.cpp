// SPDX-License-Identifier: MIT
#include "shell/HotKeyManager.h"

#include "clipboard/ClipboardRewrite.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"

#include <cassert>

namespace wordloom {

namespace {

// Keeps the global hot keys registered and turns their presses into actions. registerHotKeys walks
// registrationTable and stores each result through the row's member pointer; unregisterAll,
// registrationLost and isLive use the same table to find them again. A press is matched by its ID
// and answered at once, while the action is scheduled on the main thread. Callbacks that could
// arrive after the manager is gone hold a weak reference to m_alive and test it before using the
// manager.
HotKeyManager*& sharedManager()
{
    static HotKeyManager* manager = nullptr;
    return manager;
}

} // namespace

// In registration order; the flags are set in this order too.
std::array<HotKeyManager::Row, 4> const HotKeyManager::registrationTable { {
    { KeyboardShortcutID::titleCase, { fourCharacterCode("WLCS"), titleCaseID },
        &HotKeyManager::m_titleCaseHotKeyRef },
    { KeyboardShortcutID::palette, { fourCharacterCode("WLPL"), paletteID },
        &HotKeyManager::m_paletteHotKeyRef },
    { KeyboardShortcutID::screenCapture, { fourCharacterCode("WLSC"), captureID },
        &HotKeyManager::m_captureHotKeyRef },
    { KeyboardShortcutID::pastePlainText, { fourCharacterCode("WLPP"), pastePlainTextID },
        &HotKeyManager::m_pastePlainTextHotKeyRef },
} };

HotKeyManager& HotKeyManager::shared()
{
    // A manager must exist when this is called; hasShared tells whether one does.
    assert(sharedManager() && "the application makes the hot-key manager first");
    return *sharedManager();
}

bool HotKeyManager::hasShared()
{
    return sharedManager() != nullptr;
}

HotKeyManager::HotKeyManager(HotKeyManagerServices services)
    : m_services(std::move(services))
{
    // The first manager made becomes the shared one. A later one does not replace it, and the
    // destructor clears the pointer only for the manager it names.
    if (!sharedManager())
        sharedManager() = this;
    m_services.hotKeys.setLossHandler(
        [alive = std::weak_ptr<bool>(m_alive), this](GlobalHotKeys::Registration registration) {
            if (!alive.expired())
                registrationLost(registration);
        });
}

HotKeyManager::~HotKeyManager()
{
    // The registrations are released while the manager is still whole; then the loss handler,
    // which captures this, is taken out of the service.
    unregisterAll();
    m_services.hotKeys.setLossHandler(nullptr);
    if (sharedManager() == this)
        sharedManager() = nullptr;
}

void HotKeyManager::registerHotKeys()
{
    // Starting from nothing makes a repeated call take up changed chords without registering a key
    // twice.
    unregisterAll();
    auto& settings = m_services.settings;
    m_eventHandler = m_services.hotKeys.installHandler(
        [alive = std::weak_ptr<bool>(m_alive), this](HotKeyIdentity identity) {
            // A manager that is gone is passed on as null, which the callback answers with false,
            // meaning not handled.
            return hotKeyEventCallback(alive.expired() ? nullptr : this, identity);
        });
    // Without a handler no press could arrive, so no key is registered and all the rows are
    // flagged as failed. The task captures the settings rather than the manager, so the settings
    // must still exist when it runs.
    if (!m_eventHandler) {
        m_services.scheduleOnMainThread([&settings] {
            for (auto const& row : registrationTable)
                settings.setRegistrationFailed(row.shortcut, true);
        });
        return;
    }

    std::array<bool, registrationTable.size()> failed {};
    for (std::size_t i = 0; i < registrationTable.size(); ++i) {
        auto const& row = registrationTable[i];
        auto chord = settings.shortcut(row.shortcut);
        // Writes into the field the row names: for i = 1 that is m_paletteHotKeyRef. An empty
        // result marks only this row as failed, and the loop goes on with the others.
        this->*row.reference
            = m_services.hotKeys.registerHotKey(chord.keyCode, chord.carbonModifiers, row.identity);
        failed[i] = !(this->*row.reference);
    }
    // The flags are watched by windows, so they change after the pass, not during it.
    m_services.scheduleOnMainThread([&settings, failed] {
        // Successes are written as well, which clears a failure flag left by an earlier pass.
        for (std::size_t i = 0; i < registrationTable.size(); ++i)
            settings.setRegistrationFailed(registrationTable[i].shortcut, failed[i]);
    });
}

void HotKeyManager::unregisterAll()
{
    for (auto const& row : registrationTable) {
        auto& reference = this->*row.reference;
        // Skipping empty fields and resetting the released ones makes a second call harmless.
        if (reference) {
            m_services.hotKeys.unregisterHotKey(*reference);
            reference.reset();
        }
    }
    if (m_eventHandler) {
        m_services.hotKeys.removeHandler();
        m_eventHandler = false;
    }
}

bool HotKeyManager::hotKeyEventCallback(HotKeyManager* userData, HotKeyIdentity identity)
{
    return userData && userData->handleHotKeyEvent(identity);
}

bool HotKeyManager::handleHotKeyEvent(HotKeyIdentity identity)
{
    // The press is answered at once; its action runs after it.
    switch (identity.id) {
    case titleCaseID:
        deferWhileAlive([](HotKeyManager& manager) { manager.titleCaseClipboardFromHotKey(); });
        return true;
    case paletteID:
        deferWhileAlive([](HotKeyManager& manager) {
            // Tested when the task runs, not at the press, so a callback set in between is used.
            // The press counts as handled even if none is set.
            if (manager.onOpenPalette)
                manager.onOpenPalette();
        });
        return true;
    case captureID:
        deferWhileAlive([](HotKeyManager& manager) {
            if (manager.onCaptureScreen)
                manager.onCaptureScreen();
        });
        return true;
    case pastePlainTextID:
        deferWhileAlive([](HotKeyManager& manager) {
            if (manager.m_services.pastePlainText)
                manager.m_services.pastePlainText();
        });
        return true;
    default:
        return false;
    }
}

void HotKeyManager::titleCaseClipboardFromHotKey(std::function<void(ClipboardRewrite::Outcome const&)> done)
{
    // The list as stored right now, not a copy some window holds.
    ProtectedTermsStore store(m_services.userDefaults);
    m_services.rewrite.transform(TextTransformKind::titleCase, store.terms(),
        [done = std::move(done)](ClipboardRewrite::Outcome const& outcome) {
            // A hot key press passes no callback, so its outcome is dropped without an alert.
            if (done)
                done(outcome);
        });
}

bool HotKeyManager::isLive(KeyboardShortcutID id) const
{
    for (auto const& row : registrationTable) {
        if (row.shortcut == id)
            return (this->*row.reference).has_value();
    }
    return false;
}

void HotKeyManager::registrationLost(GlobalHotKeys::Registration registration)
{
    for (auto const& row : registrationTable) {
        auto& reference = this->*row.reference;
        // An empty field never equals a registration, so rows without a live key are passed over.
        if (reference != registration)
            continue;
        m_services.hotKeys.unregisterHotKey(registration);
        // Cleared so that isLive turns false and unregisterAll does not release the key again. The
        // failure flag set below stays until a later registration pass writes it anew.
        reference.reset();
        auto& settings = m_services.settings;
        m_services.scheduleOnMainThread(
            [&settings, shortcut = row.shortcut] { settings.setRegistrationFailed(shortcut, true); });
    }
}

void HotKeyManager::deferWhileAlive(std::function<void(HotKeyManager&)> action)
{
    // The task may run after the manager is destroyed, so the weak reference is tested before this
    // is used.
    m_services.scheduleOnMainThread([alive = std::weak_ptr<bool>(m_alive), this, action = std::move(action)] {
        if (!alive.expired())
            action(*this);
    });
}

} // namespace wordloom
