// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"
#include "platform/LoginItems.h"
#include "platform/UserDefaults.h"
#include "settings/KeyboardShortcut.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace wordloom {

// Every observable value of AppSettings, in declaration order.
enum class AppSettingsProperty {
    launchAtLogin,
    onboardingCompleted,
    preserveProtectedTerms,
    preserveURLs,
    preserveEmails,
    preserveFilePaths,
    preserveHashtagsAndMentions,
    correctAllUppercaseProse,
    automaticallyClearFormatting,
    applySmartCaseToAllCapsCaptures,
    paletteShortcut,
    titleCaseShortcut,
    screenCaptureShortcut,
    pastePlainTextShortcut,
    paletteShortcutRegistrationFailed,
    titleCaseShortcutRegistrationFailed,
    screenCaptureShortcutRegistrationFailed,
    pastePlainTextShortcutRegistrationFailed,
};

// What a change of a setting sets off elsewhere; the application wires these once its
// subsystems exist. An empty hook does nothing.
struct AppSettingsHooks {
    // Unregisters the four hot keys and registers them again from the current chords, at once.
    std::function<void()> registerHotKeys;
    // Rebuilds the status menu in a later main-thread task, if the status item exists by then.
    std::function<void()> scheduleMenuRebuild;
    // Lets the clipboard monitor clear formatting in a later main-thread task if the setting
    // now asks for it.
    std::function<void()> scheduleAutomaticClear;
};

// The user's preferences, each persisted under its key as soon as it is assigned. Users read
// a property when they act and never cache it.
class AppSettings {
public:
    using Observer = std::function<void(AppSettingsProperty)>;
    using ObserverId = std::size_t;

    // The one instance of the application; made once, before the first shared().
    static AppSettings& makeShared(UserDefaults& userDefaults, LoginItems* loginItems);
    static AppSettings& shared();

    // Reads every value by its rule, writes nothing and sets nothing off, except that a
    // stored launch-at-login re-registers the login item. Without login items that is skipped.
    explicit AppSettings(UserDefaults& userDefaults, LoginItems* loginItems = nullptr);
    AppSettings(AppSettings const&) = delete;
    AppSettings& operator=(AppSettings const&) = delete;

    void setHooks(AppSettingsHooks hooks) { m_hooks = std::move(hooks); }

    bool launchAtLogin() const { return flag(AppSettingsProperty::launchAtLogin); }
    void setLaunchAtLogin(bool on) { setFlag(AppSettingsProperty::launchAtLogin, on); }
    bool onboardingCompleted() const { return flag(AppSettingsProperty::onboardingCompleted); }
    void setOnboardingCompleted(bool on) { setFlag(AppSettingsProperty::onboardingCompleted, on); }
    bool preserveProtectedTerms() const { return flag(AppSettingsProperty::preserveProtectedTerms); }
    void setPreserveProtectedTerms(bool on) { setFlag(AppSettingsProperty::preserveProtectedTerms, on); }
    bool preserveURLs() const { return flag(AppSettingsProperty::preserveURLs); }
    void setPreserveURLs(bool on) { setFlag(AppSettingsProperty::preserveURLs, on); }
    bool preserveEmails() const { return flag(AppSettingsProperty::preserveEmails); }
    void setPreserveEmails(bool on) { setFlag(AppSettingsProperty::preserveEmails, on); }
    bool preserveFilePaths() const { return flag(AppSettingsProperty::preserveFilePaths); }
    void setPreserveFilePaths(bool on) { setFlag(AppSettingsProperty::preserveFilePaths, on); }
    bool preserveHashtagsAndMentions() const
    {
        return flag(AppSettingsProperty::preserveHashtagsAndMentions);
    }
    void setPreserveHashtagsAndMentions(bool on)
    {
        setFlag(AppSettingsProperty::preserveHashtagsAndMentions, on);
    }
    bool correctAllUppercaseProse() const { return flag(AppSettingsProperty::correctAllUppercaseProse); }
    void setCorrectAllUppercaseProse(bool on) { setFlag(AppSettingsProperty::correctAllUppercaseProse, on); }
    bool automaticallyClearFormatting() const
    {
        return flag(AppSettingsProperty::automaticallyClearFormatting);
    }
    void setAutomaticallyClearFormatting(bool on)
    {
        setFlag(AppSettingsProperty::automaticallyClearFormatting, on);
    }
    bool applySmartCaseToAllCapsCaptures() const
    {
        return flag(AppSettingsProperty::applySmartCaseToAllCapsCaptures);
    }
    void setApplySmartCaseToAllCapsCaptures(bool on)
    {
        setFlag(AppSettingsProperty::applySmartCaseToAllCapsCaptures, on);
    }

    // Any of the ten persisted Booleans, by property; other properties read false.
    bool flag(AppSettingsProperty property) const;
    // Persists at once, also when the value is unchanged, then runs the property's effect.
    void setFlag(AppSettingsProperty property, bool on);

    // Chords change only through setShortcut() and restoreDefaultShortcuts().
    KeyboardShortcutChord paletteShortcut() const { return shortcut(KeyboardShortcutID::palette); }
    KeyboardShortcutChord titleCaseShortcut() const { return shortcut(KeyboardShortcutID::titleCase); }
    KeyboardShortcutChord screenCaptureShortcut() const
    {
        return shortcut(KeyboardShortcutID::screenCapture);
    }
    KeyboardShortcutChord pastePlainTextShortcut() const
    {
        return shortcut(KeyboardShortcutID::pastePlainText);
    }
    KeyboardShortcutChord shortcut(KeyboardShortcutID id) const;
    // False, changing nothing, when another shortcut already has this exact chord.
    bool setShortcut(KeyboardShortcutChord chord, KeyboardShortcutID id);
    void restoreDefaultShortcuts();

    // Whether the latest registration pass could not register a hot key; never persisted.
    bool registrationFailed(KeyboardShortcutID id) const;
    void setRegistrationFailed(KeyboardShortcutID id, bool failed);
    bool paletteShortcutRegistrationFailed() const { return registrationFailed(KeyboardShortcutID::palette); }
    bool titleCaseShortcutRegistrationFailed() const
    {
        return registrationFailed(KeyboardShortcutID::titleCase);
    }
    bool screenCaptureShortcutRegistrationFailed() const
    {
        return registrationFailed(KeyboardShortcutID::screenCapture);
    }
    bool pastePlainTextShortcutRegistrationFailed() const
    {
        return registrationFailed(KeyboardShortcutID::pastePlainText);
    }

    // False only while the constructor runs.
    bool isReady() const { return m_isReady; }

    // Read afresh at every call; code-like tokens are always protected.
    TextProtectionOptions protectionOptions() const;

    // Registers or unregisters the login item; the result is only informative.
    bool updateLaunchAtLogin(bool on);

    // Told after a property has its new value.
    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);

private:
    static constexpr std::size_t flagCount = 10;

    std::optional<KeyboardShortcutChord> loadShortcut(std::string_view key) const;
    void saveShortcut(KeyboardShortcutChord chord, std::string_view key);
    void shortcutsDidChange();
    void notify(AppSettingsProperty property);

    UserDefaults& m_userDefaults;
    LoginItems* m_loginItems;
    AppSettingsHooks m_hooks;
    std::array<bool, flagCount> m_flags {};
    std::array<KeyboardShortcutChord, 4> m_shortcuts {};
    std::array<bool, 4> m_registrationFailed {};
    bool m_isReady { false };
    std::vector<std::pair<ObserverId, Observer>> m_observers;
    ObserverId m_nextObserverId { 1 };
};

// The key a persisted property is stored under; empty for the properties that are not persisted.
std::string_view storageKey(AppSettingsProperty property);

} // namespace wordloom
