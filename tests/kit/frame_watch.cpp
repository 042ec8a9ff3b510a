#include "kit/frame_watch.h"

#include <X11/Xutil.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "kit/screen.h"

namespace kit {

namespace {

// Replaces each scale x scale block of `drawn` (w x h blocks) by its one colour in `out`;
// false if a block is not of one colour.
bool shrink_blocks(const std::uint32_t* drawn, int w, int h, int scale, std::uint32_t* out) {
    const int pitch = w * scale;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t* block = drawn + static_cast<std::size_t>(y) * scale * pitch + x * scale;
            for (int by = 0; by < scale; ++by)
                for (int bx = 0; bx < scale; ++bx)
                    if (block[by * pitch + bx] != block[0]) return false;
            out[y * w + x] = block[0];
        }
    return true;
}

}  // namespace

FrameWatch::FrameWatch(Display* display, Window window, int scale, Origin origin, Painter painter)
    : display_(display),
      window_(window),
      scale_(scale),
      origin_(origin),
      painter_(painter),
      left_(origin.x + frame_x * scale),
      top_(origin.y + frame_y * scale),
      pixels_(static_cast<std::size_t>(frame_visible_width) * frame_visible_height),
      blocks_(scale == 1 ? 0 : pixels_.size() * scale * scale) {
    int damage_error_base = 0;
    if (!XDamageQueryExtension(display_, &damage_event_base_, &damage_error_base))
        throw std::runtime_error("the X server has no DAMAGE extension");
    damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);

    XWindowAttributes a;
    if (XShmQueryExtension(display_) && XGetWindowAttributes(display_, window_, &a) != 0) {
        shm_image_ = XShmCreateImage(display_, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &shm_,
                                     frame_visible_width * scale_, frame_visible_height * scale_);
        if (shm_image_ != nullptr) {
            shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(shm_image_->bytes_per_line) * shm_image_->height,
                                IPC_CREAT | 0600);
            shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
            shm_.readOnly = False;
            shm_image_->data = shm_.shmaddr == reinterpret_cast<char*>(-1) ? nullptr : shm_.shmaddr;
            attached_ = shm_image_->data != nullptr && XShmAttach(display_, &shm_);
            XSync(display_, False);
            shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed once both sides let go, even if this process dies
            // A server that cannot reach this process's memory fails only on use.
            if (!attached_ || !XShmGetImage(display_, window_, shm_image_, left_, top_, AllPlanes)) release_shm();
        }
    }
    XSync(display_, False);
}

FrameWatch::~FrameWatch() {
    release_shm();
    XDamageDestroy(display_, damage_);
    XSync(display_, False);
}

void FrameWatch::release_shm() {
    if (shm_image_ == nullptr) return;
    if (attached_) {
        XShmDetach(display_, &shm_);
        XSync(display_, False);
    }
    if (shm_image_->data != nullptr) shmdt(shm_image_->data);
    shm_image_->data = nullptr;
    XDestroyImage(shm_image_);
    shm_image_ = nullptr;
    attached_ = false;
}

bool FrameWatch::read_frame_area() {
    const int w = frame_visible_width * scale_, h = frame_visible_height * scale_;
    std::uint32_t* const drawn = scale_ == 1 ? pixels_.data() : blocks_.data();
    if (shm_image_ != nullptr) {
        if (!XShmGetImage(display_, window_, shm_image_, left_, top_, AllPlanes)) return false;
        for (int row = 0; row < h; ++row) {
            const auto* in =
                reinterpret_cast<const std::uint32_t*>(shm_image_->data + row * shm_image_->bytes_per_line);
            std::uint32_t* out = drawn + static_cast<std::size_t>(row) * w;
            for (int col = 0; col < w; ++col) out[col] = in[col] & rgb_mask;
        }
    } else {
        const std::optional<Image> area = grab(display_, window_, left_, top_, w, h);
        if (!area) return false;
        std::copy(area->pixels.begin(), area->pixels.end(), drawn);
    }
    // A block that is not of one colour is no picture: marked so that none matches.
    if (scale_ != 1 && !shrink_blocks(drawn, frame_visible_width, frame_visible_height, scale_, pixels_.data()))
        pixels_[0] = ~rgb_mask;
    return true;
}

namespace {

struct DrawsBefore {
    int event_type;
    Damage damage;
    unsigned long request;  // the look's request
};

// A damage report made before the server handled `request`: each event carries the serial of
// the last request of this connection handled by then.
Bool is_draw_before(Display*, XEvent* event, XPointer arg) {
    const auto* want = reinterpret_cast<const DrawsBefore*>(arg);
    return event->type == want->event_type && event->xany.serial < want->request &&
           reinterpret_cast<const XDamageNotifyEvent*>(event)->damage == want->damage;
}

// Any damage report of this watch, whenever it was made.
Bool is_damage_of(Display*, XEvent* event, XPointer arg) {
    const auto* want = reinterpret_cast<const DrawsBefore*>(arg);
    return event->type == want->event_type &&
           reinterpret_cast<const XDamageNotifyEvent*>(event)->damage == want->damage;
}

}  // namespace

// Reports that reached this process after the picture's reply, in the same read, belong to
// drawings the picture does not show yet: they are left for the next look.
int FrameWatch::count_draws(unsigned long look_request) {
    DrawsBefore want{damage_event_base_ + XDamageNotify, damage_, look_request};
    int draws = 0;
    XEvent event;
    while (XCheckIfEvent(display_, &event, is_draw_before, reinterpret_cast<XPointer>(&want))) {
        const XRectangle& r = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
        if (painter_ == Painter::compositor) {
            // The compositor repaints for reasons of its own too (weston raises the window on a
            // click and repaints it with its title bar): only a repaint of exactly the
            // program's surface is one of its drawings.
            draws += r.x == origin_.x && r.y == origin_.y && r.width == display_area::client_width * scale_ &&
                     r.height == display_area::client_height * scale_;
        } else if (r.x <= left_ && r.y <= top_ && r.x + r.width >= left_ + frame_visible_width * scale_ &&
                   r.y + r.height >= top_ + frame_visible_height * scale_) {
            ++draws;
        }
    }
    return draws;
}

bool FrameWatch::await_draw(std::chrono::steady_clock::time_point deadline) {
    DrawsBefore want{damage_event_base_ + XDamageNotify, damage_, 0};
    for (;;) {
        // Puts the report back: the next look counts it.
        XEvent event;
        if (XCheckIfEvent(display_, &event, is_damage_of, reinterpret_cast<XPointer>(&want))) {
            XPutBackEvent(display_, &event);
            return true;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
}

Sample FrameWatch::read_sample() {
    if (!read_frame_area()) return {window_gone, 0};
    const int frame = identify_frame(pixels_.data(), last_frame_);
    if (frame != no_picture) return {frame, 0};
    return {frame, 0, identify_mix(scale_ == 1 ? pixels_.data() : blocks_.data(), scale_)};
}

Sample FrameWatch::look() {
    unsigned long request = NextRequest(display_);
    Sample seen = read_sample();
    // A look into weston's window was seen to find no picture between two looks at the same
    // still one, and again at once: weston's X11 backend seems to draw its next repaint into the
    // memory the X server may still be copying the last one from, and a tear stays until the
    // repaint after. Wait for that one before saying there is no picture.
    if (painter_ == Painter::compositor && seen.frame == no_picture &&
        await_draw(std::chrono::steady_clock::now() + std::chrono::seconds(1))) {
        request = NextRequest(display_);
        seen = read_sample();
    }
    seen.draws = count_draws(request);
    if (seen.frame >= 0) last_frame_ = seen.frame;
    return seen;
}

}  // namespace kit
