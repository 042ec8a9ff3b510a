/*
 * Checks key_press, which applies a character code to an AnimationState and returns an Outcome:
 * four command keys set only n, space flips hl and keeps updo in step, 27 ends the program, and
 * other codes change nothing.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "input/keyboard.h"
#include "support/state_printer.h"

namespace {

struct KeyCase {
    std::int16_t code;
    int n_after;  // from n = 7, a value no key writes
};

TEST(Keyboard, CommandKeysWriteOnlyTheCommandWord) {
    // Starting n at 7, which no key writes, shows each key's value really landed; comparing the
    // whole state shows l, k and updo stayed.
    const KeyCase cases[] = {{'-', -1}, {'+', 3}, {'/', -2}, {'*', 2}};
    for (const KeyCase& c : cases) {
        AnimationState before;
        before.n = 7;
        before.l = 5;
        before.k = 123;
        before.updo = 1;
        AnimationState s = before;
        EXPECT_EQ(key_press(s, c.code), Outcome{});
        AnimationState expected = before;
        expected.n = c.n_after;
        EXPECT_EQ(s, expected) << "key '" << static_cast<char>(c.code) << "'";
    }
}

TEST(Keyboard, SpaceFlipsTheLiftSettingAndKeepsUpdoInStep) {
    AnimationState s;
    s.hl = 0;
    s.updo = 1;
    s.l = 4;
    // From hl 0 and updo 1 a space gives hl 1 and updo -1, and a second gives hl 0 and updo 1
    // again.
    key_press(s, ' ');
    EXPECT_EQ(s.hl, 1);
    EXPECT_EQ(s.updo, -1);
    EXPECT_EQ(s.l, 4) << "the phase stays";
    key_press(s, ' ');
    EXPECT_EQ(s.hl, 0);
    EXPECT_EQ(s.updo, 1);
}

TEST(Keyboard, SpaceBeforeTheLoopHasSetUpdoOnlyStartsItsStep) {
    // Both words are still 0 while the frame table fills: a space adds nothing to hl,
    // and then puts updo in step with it.
    AnimationState s;
    // Here hl stays 0 while updo becomes 1, consistent with hl moving by updo, 0 here, before updo
    // is set from hl.
    key_press(s, ' ');
    EXPECT_EQ(s.hl, 0);
    EXPECT_EQ(s.updo, 1);
}

TEST(Keyboard, OtherCharactersChangeNothing) {
    AnimationState before;
    before.n = 1;
    before.hl = 1;
    before.updo = -1;
    // Letters, digits, control codes, codes above ASCII and -1 all return the default Outcome and
    // leave n, hl and updo as set.
    for (const int code :
         std::initializer_list<int>{'a', 'Z', '0', '9', '=', '8', '\r', '\t', '.', 0, 26, 28, 0x00E9, 0x20AC, -1}) {
        AnimationState s = before;
        EXPECT_EQ(key_press(s, static_cast<std::int16_t>(code)), Outcome{}) << "code " << code;
        EXPECT_EQ(s, before) << "code " << code;
    }
}

TEST(Keyboard, EscEndsTheProgramAndWritesNothing) {
    AnimationState before;
    before.n = 1;
    AnimationState s = before;
    // The state is compared whole, so ending writes nothing first.
    EXPECT_EQ(key_press(s, 27), Outcome{Outcome::end_program});
    EXPECT_EQ(s, before);
}

}  // namespace
