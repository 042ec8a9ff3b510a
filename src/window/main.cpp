#include <cstdio>

#include "frames/decode.h"
#include "frames/embedded_frames.h"
#include "window/form1.h"
#include "window/sdl_platform.h"

// Start-up is the creation of the main window: the window, then its 24 holders' pictures,
// then the showing that activates it.
int main() {
    SdlPlatform platform;
    if (const std::string error = platform.open(); !error.empty()) platform.fail(error);
    Holders images;
    if (const std::string error = decode_holders(embedded_frames(), images); !error.empty())
        platform.fail(error);
    Form1 form(platform, images);
    platform.run(form);
}
