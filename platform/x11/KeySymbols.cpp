// SPDX-License-Identifier: MIT
#include "platform/x11/KeySymbols.h"

#include "platform/CarbonModifiers.h"

namespace wordloom {

namespace {

// Translates hot-key chords between Mac-style virtual key codes and modifier bits and their X11
// counterparts. A single constant table pairs key codes with keysyms, and one lookup searches it
// by key code, the other by keysym after folding capital letters to lower case. Both take the
// first match, so a key code or keysym entered twice would break the round trip. Modifier masks
// are rebuilt bit by bit in both directions. The functions keep no state, so they can be called in
// any order.
struct KeyBinding {
    std::uint32_t keyCode;
    std::uint32_t keysym;
};

// Virtual key codes of the ANSI layout against the X keysyms of the same keys.
constexpr KeyBinding keyBindings[] {
    { 0, 0x61 },
    { 1, 0x73 },
    { 2, 0x64 },
    { 3, 0x66 },
    { 4, 0x68 },
    { 5, 0x67 },
    { 6, 0x7a },
    { 7, 0x78 },
    { 8, 0x63 },
    { 9, 0x76 },
    { 11, 0x62 },
    { 12, 0x71 },
    { 13, 0x77 },
    { 14, 0x65 },
    { 15, 0x72 },
    { 16, 0x79 },
    { 17, 0x74 },
    { 18, 0x31 },
    { 19, 0x32 },
    { 20, 0x33 },
    { 21, 0x34 },
    { 22, 0x36 },
    { 23, 0x35 },
    { 24, 0x3d },
    { 25, 0x39 },
    { 26, 0x37 },
    { 27, 0x2d },
    { 28, 0x38 },
    { 29, 0x30 },
    { 30, 0x5d },
    { 31, 0x6f },
    { 32, 0x75 },
    { 33, 0x5b },
    { 34, 0x69 },
    { 35, 0x70 },
    { 37, 0x6c },
    { 38, 0x6a },
    { 39, 0x27 },
    { 40, 0x6b },
    { 41, 0x3b },
    { 42, 0x5c },
    { 43, 0x2c },
    { 44, 0x2f },
    { 45, 0x6e },
    { 46, 0x6d },
    { 47, 0x2e },
    { 50, 0x60 },
    // Return, Tab, Space, Delete (backspace), Escape.
    { 36, 0xff0d },
    { 48, 0xff09 },
    { 49, 0x20 },
    { 51, 0xff08 },
    { 53, 0xff1b },
    // Keypad.
    { 65, 0xffae },
    { 67, 0xffaa },
    { 69, 0xffab },
    { 71, 0xff0b },
    { 75, 0xffaf },
    { 76, 0xff8d },
    { 78, 0xffad },
    { 81, 0xffbd },
    { 82, 0xffb0 },
    { 83, 0xffb1 },
    { 84, 0xffb2 },
    { 85, 0xffb3 },
    { 86, 0xffb4 },
    { 87, 0xffb5 },
    { 88, 0xffb6 },
    { 89, 0xffb7 },
    { 91, 0xffb8 },
    { 92, 0xffb9 },
    // Function keys F1 to F20.
    { 122, 0xffbe },
    { 120, 0xffbf },
    { 99, 0xffc0 },
    { 118, 0xffc1 },
    { 96, 0xffc2 },
    { 97, 0xffc3 },
    { 98, 0xffc4 },
    { 100, 0xffc5 },
    { 101, 0xffc6 },
    { 109, 0xffc7 },
    { 103, 0xffc8 },
    { 111, 0xffc9 },
    { 105, 0xffca },
    { 107, 0xffcb },
    { 113, 0xffcc },
    { 106, 0xffcd },
    { 64, 0xffce },
    { 79, 0xffcf },
    { 80, 0xffd0 },
    { 90, 0xffd1 },
    // Help sits where PC keyboards have Insert.
    { 114, 0xff63 },
    { 115, 0xff50 },
    { 116, 0xff55 },
    { 117, 0xffff },
    { 119, 0xff57 },
    { 121, 0xff56 },
    { 123, 0xff51 },
    { 124, 0xff53 },
    { 125, 0xff54 },
    { 126, 0xff52 },
    // Volume keys.
    { 72, 0x1008ff13 },
    { 73, 0x1008ff11 },
    { 74, 0x1008ff12 },
};

// The table lists letters by their lower-case keysym only, and in Latin-1 a capital sits 0x20
// below its small letter: 0x41 becomes 0x61, which the table gives as key code 0.
constexpr std::uint32_t lowercaseLetterKeysym(std::uint32_t keysym)
{
    return keysym >= 0x41 && keysym <= 0x5a ? keysym + 0x20 : keysym;
}

} // namespace

// Gives the keysym of the unshifted key, since Shift travels separately in the modifier mask.
std::optional<std::uint32_t> keysymForKeyCode(std::uint32_t keyCode)
{
    for (auto const& binding : keyBindings) {
        if (binding.keyCode == keyCode)
            return binding.keysym;
    }
    // Key codes without an entry, 10 for example, end here, and registerHotKey then refuses the
    // chord.
    return std::nullopt;
}

std::optional<std::uint32_t> keyCodeForKeysym(std::uint32_t keysym)
{
    keysym = lowercaseLetterKeysym(keysym);
    for (auto const& binding : keyBindings) {
        if (binding.keysym == keysym)
            return binding.keyCode;
    }
    // Only letters are folded, so the keysym of another shifted character, such as 0x21 for the
    // exclamation mark, finds no key.
    return std::nullopt;
}

// Command with Shift gives 0x40 | 0x01 = 0x41. Carbon bits other than the four tested add nothing.
std::uint16_t xModifiersForCarbonModifiers(std::uint32_t carbonModifiers)
{
    std::uint16_t mask = 0;
    if (carbonModifiers & CarbonModifier::shift)
        mask |= XModifier::shift;
    if (carbonModifiers & CarbonModifier::control)
        mask |= XModifier::control;
    if (carbonModifiers & CarbonModifier::option)
        mask |= XModifier::mod1;
    if (carbonModifiers & CarbonModifier::command)
        mask |= XModifier::mod4;
    return mask;
}

// The inverse for the same four bits: a state of 0x51 yields Shift and Command, and its Mod2 bit
// (0x10) is left out.
std::uint32_t carbonModifiersForXModifiers(std::uint16_t xModifiers)
{
    std::uint32_t mask = 0;
    if (xModifiers & XModifier::shift)
        mask |= CarbonModifier::shift;
    if (xModifiers & XModifier::control)
        mask |= CarbonModifier::control;
    if (xModifiers & XModifier::mod1)
        mask |= CarbonModifier::option;
    if (xModifiers & XModifier::mod4)
        mask |= CarbonModifier::command;
    return mask;
}

} // namespace wordloom
