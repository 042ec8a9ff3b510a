#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace {

class Keyboard : public ::testing::Test {
protected:
    Holders images;
    FakePlatform platform{images};
    Form1 form{platform, images, no_wait};
};

struct KeyCase {
    std::int16_t code;
    int n_after;  // from n = 7, a value no key writes
};

TEST_F(Keyboard, CommandKeysWriteOnlyTheCommandWord) {
    const KeyCase cases[] = {{'-', -1}, {'+', 3}, {'/', -2}, {'*', 2}};
    for (const KeyCase& c : cases) {
        AnimationState before;
        before.n = 7;
        before.l = 5;
        before.k = 123;
        before.updo = 1;
        form.state = before;
        form.Picture1_KeyPress(c.code);
        AnimationState expected = before;
        expected.n = c.n_after;
        EXPECT_EQ(form.state, expected) << "key '" << static_cast<char>(c.code) << "'";
    }
}

TEST_F(Keyboard, SpaceFlipsTheLiftSettingAndKeepsUpdoInStep) {
    form.state.hl = 0;
    form.state.updo = 1;
    form.state.l = 4;
    form.Picture1_KeyPress(' ');
    EXPECT_EQ(form.state.hl, 1);
    EXPECT_EQ(form.state.updo, -1);
    EXPECT_EQ(form.state.l, 4) << "the phase stays";
    form.Picture1_KeyPress(' ');
    EXPECT_EQ(form.state.hl, 0);
    EXPECT_EQ(form.state.updo, 1);
}

TEST_F(Keyboard, SpaceBeforeTheLoopHasSetUpdoOnlyStartsItsStep) {
    // Both words are still 0 while the frame table fills: a space adds nothing to hl,
    // and then puts updo in step with it.
    form.Picture1_KeyPress(' ');
    EXPECT_EQ(form.state.hl, 0);
    EXPECT_EQ(form.state.updo, 1);
}

TEST_F(Keyboard, OtherCharactersChangeNothing) {
    AnimationState before;
    before.n = 1;
    before.hl = 1;
    before.updo = -1;
    for (const int code : std::initializer_list<int>{'a', 'Z', '0', '9', '=', '8', '\r', '\t', '.', 0, 26, 28, 0x00E9, 0x20AC, -1}) {
        form.state = before;
        form.Picture1_KeyPress(static_cast<std::int16_t>(code));
        EXPECT_EQ(form.state, before) << "code " << code;
    }
}

TEST_F(Keyboard, EscEndsTheProgram) {
    form.state.n = 1;
    try {
        form.Picture1_KeyPress(27);
        FAIL() << "ESC returned";
    } catch (const RunEnd& end) {
        EXPECT_EQ(end.kind, RunEnd::ended);
    }
    EXPECT_EQ(form.state.n, 1);
}

}  // namespace
