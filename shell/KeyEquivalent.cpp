// SPDX-License-Identifier: MIT
#include "shell/KeyEquivalent.h"

#include "widgets/QtText.h"

namespace wordloom {

// Turns a settings chord into the character and modifier mask a menu item shows, and these into
// title text. A key code without a character gives an empty key, hence no text.
KeyEquivalent KeyEquivalent::fromChord(KeyboardShortcutChord const& chord)
{
    // Other bits are masked off, so comparing two equivalents ignores modifiers that are not
    // drawn.
    constexpr std::uint32_t shownModifiers
        = CarbonModifier::command | CarbonModifier::shift | CarbonModifier::option | CarbonModifier::control;
    auto character = keyCharacter(chord.keyCode);
    return { character ? toQString(*character) : QString(), chord.carbonModifiers & shownModifiers };
}

QString KeyEquivalent::displayText() const
{
    if (key.isEmpty())
        return {};
    return toQString(modifierPrefix(carbonModifiers)) + key.toUpper();
}

} // namespace wordloom
