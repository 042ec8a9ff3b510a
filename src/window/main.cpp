#include "frames/decode.h"
#include "frames/embedded_frames.h"
#include "window/form1.h"
#include "window/sdl_platform.h"

// Start-up is the creation of the main window: its 24 holders' pictures, the window
// itself, then its showing, which makes it active and so starts the animation. The
// pictures come first so that a damaged one is reported whether or not a display can be
// reached.
int main() {
    SdlPlatform platform;
    Holders images;
    if (const std::string error = decode_holders(embedded_frames(), images); !error.empty()) platform.fail(error);
    if (const std::string error = platform.open(); !error.empty()) platform.fail(error);
    Form1 form(platform, images);
    platform.show(form);
    form.Form_Activate();
}
