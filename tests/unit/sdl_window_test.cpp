// The real SDL window on SDL's dummy video driver, asked for by name: what the window is
// created with, and events pushed into SDL's own queue reaching the form through the pump.
#include <gtest/gtest.h>

#include <SDL.h>

#include "support/fake_platform.h"
#include "window/sdl_platform.h"

namespace {

class SdlWindow : public ::testing::Test {
protected:
    // The threadsafe style starts the test binary again for each death test's child instead of
    // forking, so the child runs its own SetUp rather than inheriting SDL's state.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    void SetUp() override {
        // The hint must be set before open() starts SDL's video, because the driver is chosen
        // then; the dummy driver needs no display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // open() answers with an empty string once the window exists, otherwise with the reason it
        // failed.
        ASSERT_EQ(platform.open(), "");
        SDL_StartTextInput();
    }
    // Quitting SDL after each test means no window or queued event carries over to the next one.
    void TearDown() override { SDL_Quit(); }

    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    Holders images;
    SdlPlatform platform;
    Form1 form{platform, images, no_wait};
};

TEST_F(SdlWindow, HasTheCaptionAndA512By384ClientArea) {
    EXPECT_STREQ(SDL_GetWindowTitle(platform.window()),
                 "Torvane            SpaceBar:NextLift            + - / * mouse           ESC to Quit");
    int w = 0, h = 0;
    SDL_GetWindowSize(platform.window(), &w, &h);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 384);
    EXPECT_FALSE(SDL_GetWindowFlags(platform.window()) & SDL_WINDOW_RESIZABLE);
}

TEST_F(SdlWindow, TypedTextReachesTheKeyHandler) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(platform.window());
    SDL_strlcpy(e.text.text, "+", sizeof e.text.text);
    push(e);
    platform.event_pump(form);
    EXPECT_EQ(form.state.n, 3);
}

TEST_F(SdlWindow, TheCloseRequestEndsTheProgramWithStatus0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(platform.window());
    push(e);
    // The close request makes the pump end the whole process, so it runs in a child and only the
    // exit status is checked.
    EXPECT_EXIT(platform.event_pump(form), ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlWindow, SdlQuitEndsTheProgramWithStatus0) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_EXIT(platform.event_pump(form), ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlWindow, EscEndsTheProgramWithStatus0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.windowID = SDL_GetWindowID(platform.window());
    push(e);
    EXPECT_EXIT(platform.event_pump(form), ::testing::ExitedWithCode(0), "");
}

// There is no fixture here, so the style is set again; the pattern requires some text after the
// prefix even when the reason given is empty.
TEST(SdlWindowDeathTest, AFailureWithoutAReasonStillPrintsOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SdlPlatform platform;
    // \S and . only: GoogleTest's own regular expressions on Windows have no brackets.
    EXPECT_EXIT(platform.fail(""), ::testing::ExitedWithCode(1), "^torvane: \\S.*\n$");
    EXPECT_EXIT(platform.fail("the window has no drawing surface"), ::testing::ExitedWithCode(1),
                "^torvane: the window has no drawing surface\n$");
}

}  // namespace
