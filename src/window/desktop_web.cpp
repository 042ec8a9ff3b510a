#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

#include "window/desktop.h"
#include "window/display_area.h"
#include "window/display_scale.h"

// The browser: the window is the page's canvas (SDL's emscripten driver), the program shares
// the page's one thread, and the page (desktop_web.html) shows what the program tells it here.
// Under node, where the unit tests run, there is no page: each of these does nothing there.
namespace desktop {
namespace {

// The EM_JS bodies are JavaScript, which the C++ formatter would mangle.
// clang-format off

// The caption as the page's title and in the title bar above the canvas.
EM_JS(void, show_caption, (const char* caption), {
    if (typeof document === 'undefined') return;
    const text = UTF8ToString(caption);
    // A title's runs of spaces collapse into one; no-break spaces keep the caption's spacing.
    document.title = text.replace(/ /g, '\u00a0');
    const bar = document.getElementById('caption');
    if (bar) bar.textContent = text;
});

EM_JS(double, device_pixel_ratio, (), { return typeof devicePixelRatio === 'number' ? devicePixelRatio : 1; });

// The room the page has for the display area, in device pixels: the viewport less the title
// bar above the canvas. No limit under node.
EM_JS(int, room_width, (), {
    if (typeof document === 'undefined') return 0x7fffffff;
    return Math.floor(innerWidth * devicePixelRatio);
});
EM_JS(int, room_height, (), {
    if (typeof document === 'undefined') return 0x7fffffff;
    const bar = document.getElementById('caption');
    return Math.floor((innerHeight - (bar ? bar.offsetHeight : 0)) * devicePixelRatio);
});

// Whether the viewport changed since the last call (the page notes each 'resize').
EM_JS(bool, viewport_changed, (), {
    const changed = !!Module.torvaneResized;
    Module.torvaneResized = false;
    return changed;
});

EM_JS(void, show_failure, (const char* line), {
    const text = UTF8ToString(line);
    console.error(text);
    const status = typeof document !== 'undefined' && document.getElementById('status');
    if (status) status.textContent = text;
});

// Gives the browser its turn: it delivers input there, and renders. A new picture must reach the
// screen before the program goes on to the next, so a turn right after one waits for the
// browser's next frame (requestAnimationFrame), which renders it, and then for the frame after
// that: a compositor that is behind holds the page's frames back, and without the second wait
// Firefox was seen to drop a picture now and then, which the browser had rendered but the
// compositor replaced before it reached the screen. Every turn then waits for a task: not a
// timer (clamped to about 100 a second) nor a frame (60 a second), which would cap the loop
// where nothing moves. The task is a message to ourselves, which waits its turn behind the
// browser's own tasks: scheduler.yield() goes before them, and with a still picture Chromium then
// never ran its own (a DevTools command, a service worker starting). Under node, where a message
// port would keep the process alive, setImmediate. The message wakes the program straight from
// Asyncify's own sleep: an async function's promises in between made Firefox's pass at a still
// picture 1.8 times the bare turn's, against 1.3 so.
EM_JS(void, yield_to_page, (bool new_picture), {
    let turn = Module.torvaneTurn;
    if (!turn) {
        // Made once, not at every pass.
        turn = Module.torvaneTurn = {new_picture: false, wake_up: null};
        if (typeof document === 'undefined') {
            turn.take = wake_up => setImmediate(wake_up);
        } else {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => turn.wake_up();
            const message = () => channel.port2.postMessage(0);
            const after_frame = () => requestAnimationFrame(message);
            turn.take = wake_up => {
                turn.wake_up = wake_up;
                if (turn.new_picture) requestAnimationFrame(after_frame);
                else message();
            };
        }
    }
    turn.new_picture = new_picture;
    Asyncify.handleSleep(turn.take);
});

// Puts the surface's pixels on the canvas (`pitch` in pixels): SDL's own update would copy the
// whole surface in script and then set every pixel's fourth byte to opaque; here they go straight
// from the module's memory, where every pixel is drawn opaque already. They go as a new bitmap
// each time, which the canvas takes over, never into the pixels the canvas shows: a browser's
// compositor reads those some time after the page has rendered (Firefox was seen to read them up
// to 20 ms later), and a picture drawn over them meanwhile would be shown in place of the last.
// The zero-delay timer afterwards is SDL's, kept: without it Chromium now and then never
// painted the page at all (3 start-ups in about 40).
EM_ASYNC_JS(void, put_on_canvas, (const void* pixels, int pitch, int width, int height), {
    let page = Module.torvanePage;
    // A grown memory is a new buffer, and a new surface has new pixels.
    if (!page || page.image.data.buffer !== HEAPU8.buffer || page.image.data.byteOffset !== pixels ||
        page.image.height !== height || page.image.width !== pitch) {
        const drawing = new OffscreenCanvas(width, height);
        page = Module.torvanePage = {
            image: new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, pitch * height * 4), pitch, height),
            drawing,
            context: drawing.getContext('2d'),
            shown: Module.torvaneShown || (Module.torvaneShown = Module.canvas.getContext('bitmaprenderer')),
        };
    }
    // The whole surface: a bitmap taken from the drawing leaves it blank.
    page.context.putImageData(page.image, 0, 0, 0, 0, width, height);
    page.shown.transferFromImageBitmap(page.drawing.transferToImageBitmap());
    // The page may wait for the program's first picture (desktop_web.html).
    if (Module.torvaneFirstPicture) {
        Module.torvaneFirstPicture();
        Module.torvaneFirstPicture = null;
    }
    await new Promise(resolve => setTimeout(resolve));
});

// clang-format on

// The whole surface goes each time (see put_on_canvas), whatever rectangle was drawn.
void present(const display_area::PixelView& surface, const display_area::Rect&) {
    put_on_canvas(surface.pixels, surface.pitch, surface.width, surface.height);
}

std::string set_window_identity(SDL_Window* window) {
    show_caption(SDL_GetWindowTitle(window));
    return {};
}

// Drawn into canvas pixels that are device pixels one to one (the page sizes the canvas so), at
// the density's scale or, where that does not fit the viewport (a phone), the largest that does.
int display_scale(SDL_Window*) {
    return display_scale::fitting(display_scale::for_ratio(device_pixel_ratio()), display_area::client_width,
                                  display_area::client_height, room_width(), room_height());
}

int scale_change() { return viewport_changed() ? display_scale(nullptr) : 0; }

}  // namespace

// A page gets its events only in its turn, so a poll comes to the queue's end without SDL's
// sentinel, which cost every pass a clock reading and a push and pull of its own.
void prepare_video() { SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0"); }

// SDL's canvas surface is made in software whatever the hint says.
const WindowSystem& window_system(std::string_view) {
    static const WindowSystem page{nullptr, set_window_identity, display_scale, 0, yield_to_page, nullptr,
                                   present, scale_change};
    return page;
}

void report_failure(std::string_view line) {
    const std::string text(line);
    show_failure(text.c_str());
}

}  // namespace desktop
