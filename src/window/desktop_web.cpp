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

EM_JS(void, show_failure, (const char* line), {
    const text = UTF8ToString(line);
    console.error(text);
    const status = typeof document !== 'undefined' && document.getElementById('status');
    if (status) status.textContent = text;
});

// Gives the browser its turn: it delivers input there, and renders. A picture must reach the
// screen before the next one replaces it, so a turn with a new picture waits for the browser's
// next frame (requestAnimationFrame) and then for a task, which runs once that frame is drawn.
// A turn with nothing new is the task alone: not a timer (clamped to about 100 a second) nor the
// frame callback (60 a second), which would cap the loop where nothing moves. The task is
// scheduler.yield() where the browser has it, a message to ourselves otherwise (setImmediate
// under node, where a message port would keep the process alive).
EM_ASYNC_JS(void, yield_to_page, (bool new_picture), {
    if (typeof document === 'undefined') return new Promise(resolve => setImmediate(resolve));
    if (new_picture) await new Promise(requestAnimationFrame);
    if (globalThis.scheduler && scheduler.yield) return scheduler.yield();
    if (!Module.torvaneTurn) {
        const channel = new MessageChannel();
        Module.torvaneTurn = {port: channel.port2, resolve: null};
        channel.port1.onmessage = () => Module.torvaneTurn.resolve();
    }
    return new Promise(resolve => {
        Module.torvaneTurn.resolve = resolve;
        Module.torvaneTurn.port.postMessage(0);
    });
});

// Puts the surface's pixels in `x, y, w, h` on the canvas (`pitch` in pixels). SDL's own update would copy the whole
// surface in script and then set every pixel's fourth byte to opaque; here the canvas reads
// the rectangle straight from the module's memory, where every pixel is drawn opaque already.
// The zero-delay timer afterwards is SDL's, kept: without it Chromium now and then never
// painted the page at all (3 start-ups in about 40).
EM_ASYNC_JS(void, put_on_canvas, (const void* pixels, int pitch, int height, int x, int y, int w, int h), {
    let image = Module.torvaneImage;
    // A grown memory is a new buffer, and a new surface has new pixels.
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels ||
        image.height !== height || image.width !== pitch) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, pitch * height * 4), pitch, height);
        Module.torvaneImage = image;
        Module.torvaneCanvas = Module.canvas.getContext('2d');
    }
    Module.torvaneCanvas.putImageData(image, 0, 0, x, y, w, h);
    await new Promise(resolve => setTimeout(resolve));
});

// clang-format on

void present(const display_area::PixelView& surface, const display_area::Rect& r) {
    put_on_canvas(surface.pixels, surface.pitch, surface.height, r.x, r.y, r.w, r.h);
}

std::string set_window_identity(SDL_Window* window) {
    show_caption(SDL_GetWindowTitle(window));
    return {};
}

// Drawn into canvas pixels that are device pixels one to one (the page sizes the canvas so).
int display_scale(SDL_Window*) { return display_scale::for_ratio(device_pixel_ratio()); }

}  // namespace

void prepare_video() {}

// SDL's canvas surface is made in software whatever the hint says.
const WindowSystem& window_system(std::string_view) {
    static const WindowSystem page{nullptr, set_window_identity, display_scale, 0, yield_to_page, nullptr, present};
    return page;
}

void report_failure(std::string_view line) {
    const std::string text(line);
    show_failure(text.c_str());
}

}  // namespace desktop
