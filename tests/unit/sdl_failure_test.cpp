// Every SDL failure the window reports says what failed, whether or not SDL gave a reason.
#include <gtest/gtest.h>

#include "window/sdl_failure.h"

namespace {

TEST(SdlFailure, SaysWhatFailedThenSdlsTextWhenThereIsOne) {
    struct Case {
        const char* sdl_text;  // nullptr: SDL's error cleared
        const char* reason;
    };
    const Case cases[] = {
        {"Couldn't connect to display", "the window could not be created: Couldn't connect to display"},
        {"", "the window could not be created"},
        {nullptr, "the window could not be created"},
    };
    for (const Case& c : cases) {
        if (c.sdl_text == nullptr) {
            SDL_ClearError();
        } else {
            SDL_SetError("%s", c.sdl_text);
        }
        EXPECT_EQ(sdl_failure("the window could not be created"), c.reason)
            << "SDL's text: " << (c.sdl_text == nullptr ? "cleared" : c.sdl_text);
    }
}

}  // namespace
