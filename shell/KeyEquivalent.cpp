// SPDX-License-Identifier: MIT
#include "shell/KeyEquivalent.h"

#include "widgets/QtText.h"

namespace wordloom {

KeyEquivalent KeyEquivalent::fromChord(KeyboardShortcutChord const& chord)
{
    constexpr std::uint32_t shownModifiers
        = CarbonModifier::command | CarbonModifier::shift | CarbonModifier::option | CarbonModifier::control;
    auto character = keyCharacter(chord.keyCode);
    return { character ? toQString(*character) : QString(), chord.carbonModifiers & shownModifiers };
}

QString KeyEquivalent::displayText() const
{
    if (key.isEmpty())
        return {};
    QString text;
    if (carbonModifiers & CarbonModifier::control)
        text += QChar(0x2303);
    if (carbonModifiers & CarbonModifier::option)
        text += QChar(0x2325);
    if (carbonModifiers & CarbonModifier::shift)
        text += QChar(0x21E7);
    if (carbonModifiers & CarbonModifier::command)
        text += QChar(0x2318);
    return text + key.toUpper();
}

} // namespace wordloom
