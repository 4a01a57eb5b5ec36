// SPDX-License-Identifier: MIT
#include "settings/AppSettings.h"

#include <cassert>
#include <cstdlib>

namespace wordloom {

namespace {

// How an absent or mistyped value reads differs by group, and is part of the stored format.
enum class ReadRule {
    storedTrueOnly, // a true Boolean or a non-zero number; everything else is false
    booleanOrTrue, // a stored Boolean as it is; everything else is true
};

// Joins a Boolean property to its stored key and to the rule for values that are absent or of
// another type.
struct FlagSetting {
    AppSettingsProperty property;
    std::string_view key;
    ReadRule rule;
};

// Rows must stand in the order of AppSettingsProperty, because setFlag() and storageKey() find a
// row by position: preserveURLs has value 3 and is row 3. With two rows swapped, a setting would
// be saved under the other's key. The number of rows must also equal flagCount, the size of
// m_flags.
constexpr FlagSetting flagSettings[] {
    { AppSettingsProperty::launchAtLogin, "launchAtLogin", ReadRule::storedTrueOnly },
    { AppSettingsProperty::onboardingCompleted, "onboardingCompletedV11", ReadRule::storedTrueOnly },
    { AppSettingsProperty::preserveProtectedTerms, "smartCase.preserveProtectedTerms",
        ReadRule::booleanOrTrue },
    { AppSettingsProperty::preserveURLs, "smartCase.preserveURLs", ReadRule::booleanOrTrue },
    { AppSettingsProperty::preserveEmails, "smartCase.preserveEmails", ReadRule::booleanOrTrue },
    { AppSettingsProperty::preserveFilePaths, "smartCase.preserveFilePaths", ReadRule::booleanOrTrue },
    { AppSettingsProperty::preserveHashtagsAndMentions, "smartCase.preserveHashtagsAndMentions",
        ReadRule::booleanOrTrue },
    { AppSettingsProperty::correctAllUppercaseProse, "smartCase.correctAllUppercaseProse",
        ReadRule::booleanOrTrue },
    { AppSettingsProperty::automaticallyClearFormatting, "clipboard.automaticallyClearFormatting",
        ReadRule::storedTrueOnly },
    { AppSettingsProperty::applySmartCaseToAllCapsCaptures, "smartCaseAllCapsScreenCapture",
        ReadRule::storedTrueOnly },
};

constexpr std::size_t flagIndex(AppSettingsProperty property)
{
    return static_cast<std::size_t>(property);
}

// Relies on the Booleans coming first in the enum: values 0 to 9 are flags, and paletteShortcut,
// with value 10, is the first that is not.
constexpr bool isFlag(AppSettingsProperty property)
{
    return flagIndex(property) < std::size(flagSettings);
}

std::size_t shortcutIndex(KeyboardShortcutID id)
{
    return static_cast<std::size_t>(id);
}

// Works by offset, so the chord properties must follow the order of KeyboardShortcutID: index 2
// gives 10 + 2 = 12, which is screenCaptureShortcut.
AppSettingsProperty shortcutProperty(KeyboardShortcutID id)
{
    return static_cast<AppSettingsProperty>(
        flagIndex(AppSettingsProperty::paletteShortcut) + shortcutIndex(id));
}

// The same offset from 14, the first failure property; index 3 gives 17, the last value of the
// enum.
AppSettingsProperty registrationFailedProperty(KeyboardShortcutID id)
{
    return static_cast<AppSettingsProperty>(
        flagIndex(AppSettingsProperty::paletteShortcutRegistrationFailed) + shortcutIndex(id));
}

// Accepts "yes" and "true" in any mix of case, or a whole decimal number other than zero. Letters
// are lowered by hand, so the locale has no influence.
bool stringMeansTrue(std::string const& text)
{
    auto lower = text;
    for (auto& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "yes" || lower == "true")
        return true;
    char* end = nullptr;
    // The number must reach the end of the text: "12" is true, "12abc" and "0" are false. A number
    // too large is clamped by strtoll to a non-zero limit and so is true.
    long long number = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && number != 0;
}

// The platform's Boolean read of a stored object, which coerces numbers and the usual
// spellings of yes, so a hand-written 1 for "launchAtLogin" means on.
bool readStoredTrue(UserDefaults const& userDefaults, std::string_view key)
{
    auto value = userDefaults.objectForKey(key);
    if (!value)
        return false;
    if (auto const* flag = std::get_if<bool>(&*value))
        return *flag;
    if (auto const* number = std::get_if<double>(&*value))
        return *number != 0;
    if (auto const* text = std::get_if<std::string>(&*value))
        return stringMeansTrue(*text);
    // Any other kind of stored object reads as false.
    return false;
}

// Nothing is coerced here: a stored number 0 or the text "no" still reads as true, and only a real
// Boolean false turns the option off.
bool readBooleanOrTrue(UserDefaults const& userDefaults, std::string_view key)
{
    auto value = userDefaults.objectForKey(key);
    auto const* flag = value ? std::get_if<bool>(&*value) : nullptr;
    return flag ? *flag : true;
}

std::unique_ptr<AppSettings>& sharedInstance()
{
    static std::unique_ptr<AppSettings> instance;
    return instance;
}

} // namespace

std::string_view storageKey(AppSettingsProperty property)
{
    if (isFlag(property))
        return flagSettings[flagIndex(property)].key;
    // Chord properties 10 to 13 become indexes 0 to 3. The failure properties, 14 to 17, give 4 to
    // 7, which lie past the four shortcuts, so they get the empty key.
    auto index = flagIndex(property) - flagIndex(AppSettingsProperty::paletteShortcut);
    if (index < allKeyboardShortcutIDs.size())
        return storageKey(allKeyboardShortcutIDs[index]);
    return {};
}

AppSettings& AppSettings::makeShared(UserDefaults& userDefaults, LoginItems* loginItems)
{
    auto& instance = sharedInstance();
    // Only the first call constructs; later calls return the same object and ignore their
    // arguments.
    if (!instance)
        instance = std::make_unique<AppSettings>(userDefaults, loginItems);
    return *instance;
}

AppSettings& AppSettings::shared()
{
    assert(sharedInstance() && "AppSettings::makeShared() must come first");
    return *sharedInstance();
}

AppSettings::AppSettings(UserDefaults& userDefaults, LoginItems* loginItems)
    : m_userDefaults(userDefaults)
    , m_loginItems(loginItems)
{
    // Fills the array directly rather than through setFlag(), so loading writes nothing back and
    // tells no observer. It must come before launchAtLogin() is asked below.
    for (auto const& setting : flagSettings) {
        m_flags[flagIndex(setting.property)] = setting.rule == ReadRule::storedTrueOnly
            ? readStoredTrue(m_userDefaults, setting.key)
            : readBooleanOrTrue(m_userDefaults, setting.key);
    }
    // A chord that is absent or cannot be read falls back to its default, which stays in memory
    // and is not stored.
    for (auto id : allKeyboardShortcutIDs)
        m_shortcuts[shortcutIndex(id)] = loadShortcut(storageKey(id)).value_or(defaultChord(id));
    // The login item is registered again at every start while the setting is on.
    if (launchAtLogin())
        updateLaunchAtLogin(true);
    m_isReady = true;
}

bool AppSettings::flag(AppSettingsProperty property) const
{
    // The check comes first because m_flags has ten elements, and paletteShortcut would already
    // index past them.
    return isFlag(property) && m_flags[flagIndex(property)];
}

void AppSettings::setFlag(AppSettingsProperty property, bool on)
{
    if (!isFlag(property))
        return;
    // Memory and store are both updated before observers run, so an observer sees the new value in
    // either.
    m_flags[flagIndex(property)] = on;
    m_userDefaults.setBool(on, flagSettings[flagIndex(property)].key);
    notify(property);
    // The result is dropped: the flag stays on even if registration fails, and the next start
    // tries again.
    if (property == AppSettingsProperty::launchAtLogin)
        updateLaunchAtLogin(on);
    // Runs for off as well as on; the hook itself has to look at the setting.
    if (property == AppSettingsProperty::automaticallyClearFormatting && m_hooks.scheduleAutomaticClear)
        m_hooks.scheduleAutomaticClear();
}

KeyboardShortcutChord AppSettings::shortcut(KeyboardShortcutID id) const
{
    return m_shortcuts[shortcutIndex(id)];
}

bool AppSettings::setShortcut(KeyboardShortcutChord chord, KeyboardShortcutID id)
{
    // The shortcut's own chord is left out of the comparison, so assigning the same chord again
    // succeeds and still saves and registers it.
    for (auto other : allKeyboardShortcutIDs) {
        if (other != id && shortcut(other) == chord)
            return false;
    }
    m_shortcuts[shortcutIndex(id)] = chord;
    // Observers are told before the chord is stored, so during this call they must read it from
    // this object, not from the defaults.
    notify(shortcutProperty(id));
    saveShortcut(chord, storageKey(id));
    shortcutsDidChange();
    return true;
}

// Does not go through setShortcut(), which would refuse a default that another shortcut still
// holds at that moment. While the first loop runs, observers may therefore see two equal chords;
// the defaults themselves all differ.
void AppSettings::restoreDefaultShortcuts()
{
    for (auto id : allKeyboardShortcutIDs) {
        m_shortcuts[shortcutIndex(id)] = defaultChord(id);
        notify(shortcutProperty(id));
    }
    for (auto id : allKeyboardShortcutIDs)
        saveShortcut(shortcut(id), storageKey(id));
    // Once for the whole set, so the hot keys are not registered again after each chord.
    shortcutsDidChange();
}

bool AppSettings::registrationFailed(KeyboardShortcutID id) const
{
    return m_registrationFailed[shortcutIndex(id)];
}

// Observers are told even if the value is unchanged, and nothing is written to the store.
void AppSettings::setRegistrationFailed(KeyboardShortcutID id, bool failed)
{
    m_registrationFailed[shortcutIndex(id)] = failed;
    notify(registrationFailedProperty(id));
}

TextProtectionOptions AppSettings::protectionOptions() const
{
    TextProtectionOptions options;
    options.preserveProtectedTerms = preserveProtectedTerms();
    options.preserveURLs = preserveURLs();
    options.preserveEmails = preserveEmails();
    options.preserveFilePaths = preserveFilePaths();
    options.preserveHashtagsAndMentions = preserveHashtagsAndMentions();
    options.preserveCodeLikeTokens = true;
    options.correctAllUppercaseProse = correctAllUppercaseProse();
    return options;
}

bool AppSettings::updateLaunchAtLogin(bool on)
{
    if (!m_loginItems)
        return false;
    return on ? m_loginItems->registerApplication() : m_loginItems->unregisterApplication();
}

// Absent and malformed data both give nothing, so the constructor treats them alike.
std::optional<KeyboardShortcutChord> AppSettings::loadShortcut(std::string_view key) const
{
    auto data = m_userDefaults.dataForKey(key);
    if (!data)
        return std::nullopt;
    return KeyboardShortcutChord::fromJson(data->bytes);
}

void AppSettings::saveShortcut(KeyboardShortcutChord chord, std::string_view key)
{
    // The JSON text is stored as data, not as a string, because loadShortcut() reads it with
    // dataForKey().
    m_userDefaults.setObject(DefaultsData { chord.jsonEncoded() }, key);
}

void AppSettings::shortcutsDidChange()
{
    if (!m_isReady)
        return;
    if (m_hooks.registerHotKeys)
        m_hooks.registerHotKeys();
    if (m_hooks.scheduleMenuRebuild)
        m_hooks.scheduleMenuRebuild();
}

AppSettings::ObserverId AppSettings::addObserver(Observer observer)
{
    m_observers.emplace_back(m_nextObserverId, std::move(observer));
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer observer.
    return m_nextObserverId++;
}

void AppSettings::removeObserver(ObserverId id)
{
    std::erase_if(m_observers, [id](auto const& entry) { return entry.first == id; });
}

void AppSettings::notify(AppSettingsProperty property)
{
    // A copy, so an observer may add or remove observers while it is being told.
    auto observers = m_observers;
    // An observer removed during this round is still called if its turn had not come; one added is
    // first told of the next change.
    for (auto const& [id, observer] : observers)
        observer(property);
}

} // namespace wordloom
