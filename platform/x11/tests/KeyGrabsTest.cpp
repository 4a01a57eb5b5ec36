// SPDX-License-Identifier: MIT
#include "platform/x11/KeyGrabs.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Checks the two mask computations behind key grabs, with tables and no X server. keyGrabsFor
// expands a chord into one grab for each keycode and lock combination; chordModifiersOfState goes
// the other way and reduces the state of a press to the chord's own bits. The two belong together:
// a press caught by a grab with extra lock bits has to be matched to the plain chord again.
constexpr std::uint16_t shift = 0x01, lock = 0x02, control = 0x04, mod1 = 0x08, mod2 = 0x10, mod3 = 0x20,
                        mod4 = 0x40, mod5 = 0x80;

TEST(KeyGrabs, EveryKeycodeIsGrabbedUnderEveryCombinationOfTheMappedLocks)
{
    struct Case {
        char const* name;
        std::vector<std::uint8_t> keycodes;
        std::uint16_t chord;
        LockModifiers locks;
        std::vector<KeyGrab> expected;
    };
    std::uint16_t const shiftSuper = shift | mod4;
    // The vectors are compared element by element, so order counts: keycode by keycode, with the
    // locks counting up like binary digits and CapsLock lowest. Two mapped locks give 2 x 2 x 2 =
    // 8 grabs for a keycode. A lock of 0 adds nothing, and one that equals the other lock or is
    // already in the chord adds no duplicate, so { mod2, mod2 } gives 4.
    Case const cases[] {
        { "CapsLock only: NumLock and ScrollLock unmapped", { 28 }, shiftSuper, {},
            { { 28, shiftSuper }, { 28, shiftSuper | lock } } },
        { "NumLock on Mod2", { 28 }, shiftSuper, { mod2, 0 },
            { { 28, shiftSuper }, { 28, shiftSuper | lock }, { 28, shiftSuper | mod2 },
                { 28, shiftSuper | lock | mod2 } } },
        { "NumLock on Mod3 and ScrollLock on Mod5", { 11 }, shiftSuper, { mod3, mod5 },
            { { 11, shiftSuper }, { 11, shiftSuper | lock }, { 11, shiftSuper | mod3 },
                { 11, shiftSuper | lock | mod3 }, { 11, shiftSuper | mod5 }, { 11, shiftSuper | lock | mod5 },
                { 11, shiftSuper | mod3 | mod5 }, { 11, shiftSuper | lock | mod3 | mod5 } } },
        { "a keysym on two keycodes", { 28, 200 }, control, { mod2, 0 },
            { { 28, control }, { 28, control | lock }, { 28, control | mod2 }, { 28, control | lock | mod2 },
                { 200, control }, { 200, control | lock }, { 200, control | mod2 },
                { 200, control | lock | mod2 } } },
        // A map that puts NumLock on the Super bit cannot tell the two apart.
        { "NumLock sharing the chord's bit", { 28 }, shiftSuper, { mod4, 0 },
            { { 28, shiftSuper }, { 28, shiftSuper | lock } } },
        { "NumLock and ScrollLock on one bit", { 28 }, mod1, { mod2, mod2 },
            { { 28, mod1 }, { 28, mod1 | lock }, { 28, mod1 | mod2 }, { 28, mod1 | lock | mod2 } } },
        { "a key this keyboard lacks", {}, shiftSuper, { mod2, 0 }, {} },
    };
    for (auto const& c : cases)
        EXPECT_EQ(keyGrabsFor(c.keycodes, c.chord, c.locks), c.expected) << c.name;
}

TEST(KeyGrabs, APressMatchesItsChordWhateverTheLocksAndButtons)
{
    LockModifiers const locks { mod2, mod5 };
    struct Case {
        std::uint16_t state;
        std::uint16_t expected;
    };
    // The second row is 0xd3 and must come down to 0x41. 0x100 lies above the eight modifier bits
    // and is dropped, while mod3 stays because neither lock is mapped to it here.
    Case const cases[] {
        { shift | mod4, shift | mod4 },
        { shift | mod4 | lock | mod2 | mod5, shift | mod4 },
        // Button 1 held while pressing the chord.
        { shift | mod4 | 0x100, shift | mod4 },
        { control | mod1 | mod3, control | mod1 | mod3 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(chordModifiersOfState(c.state, locks), c.expected) << c.state;
}

} // namespace
} // namespace wordloom
