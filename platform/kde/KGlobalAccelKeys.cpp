// SPDX-License-Identifier: MIT
#include "platform/kde/KGlobalAccelKeys.h"

#include "platform/CarbonModifiers.h"
#include "platform/x11/KeySymbols.h"

#include <array>
#include <utility>

namespace wordloom {

namespace {

// The toolkit's modifier bits, as the service has always stored them.
constexpr int shiftBit = 0x02000000;
constexpr int controlBit = 0x04000000;
constexpr int altBit = 0x08000000;
constexpr int metaBit = 0x10000000;

// Keysyms of the keys that are no character, with the toolkit's codes for them.
constexpr std::array<std::pair<std::uint32_t, int>, 17> functionKeys { {
    { 0xff1b, 0x01000000 }, // Escape
    { 0xff09, 0x01000001 }, // Tab
    { 0xff08, 0x01000003 }, // BackSpace
    { 0xff0d, 0x01000004 }, // Return
    { 0xff8d, 0x01000005 }, // KP_Enter
    { 0xff63, 0x01000006 }, // Insert
    { 0xffff, 0x01000007 }, // Delete
    { 0xff50, 0x01000010 }, // Home
    { 0xff57, 0x01000011 }, // End
    { 0xff51, 0x01000012 }, // Left
    { 0xff52, 0x01000013 }, // Up
    { 0xff53, 0x01000014 }, // Right
    { 0xff54, 0x01000015 }, // Down
    { 0xff55, 0x01000016 }, // Prior
    { 0xff56, 0x01000017 }, // Next
    { 0xffe5, 0x01000024 }, // Caps_Lock
    { 0xff13, 0x01000008 }, // Pause
} };

std::optional<int> toolkitKeyForKeysym(std::uint32_t keysym)
{
    if (keysym >= 'a' && keysym <= 'z')
        return static_cast<int>(keysym - 'a' + 'A');
    // Printable Latin-1 keys are their own codes.
    if (keysym >= 0x20 && keysym <= 0x7e)
        return static_cast<int>(keysym);
    // F1 to F35 follow one another in both.
    if (keysym >= 0xffbe && keysym <= 0xffe0)
        return static_cast<int>(0x01000030 + (keysym - 0xffbe));
    for (auto const& [sym, key] : functionKeys) {
        if (sym == keysym)
            return key;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> kdeKeyForChord(std::uint32_t keyCode, std::uint32_t carbonModifiers)
{
    auto keysym = keysymForKeyCode(keyCode);
    if (!keysym)
        return std::nullopt;
    auto key = toolkitKeyForKeysym(*keysym);
    if (!key)
        return std::nullopt;
    int modifiers = 0;
    if (carbonModifiers & CarbonModifier::shift)
        modifiers |= shiftBit;
    if (carbonModifiers & CarbonModifier::control)
        modifiers |= controlBit;
    if (carbonModifiers & CarbonModifier::option)
        modifiers |= altBit;
    if (carbonModifiers & CarbonModifier::command)
        modifiers |= metaBit;
    return *key | modifiers;
}

} // namespace wordloom
