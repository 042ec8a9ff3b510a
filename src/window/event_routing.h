#pragma once

#include <SDL_events.h>

#include <cstdint>

// Where routed events go: the form's handlers, and the window's own business (its first
// showing, repainting, the close request).
class EventSink {
public:
    virtual void key_press(std::int16_t code) = 0;
    virtual void mouse_move(std::int16_t button, std::int16_t shift, float x, float y) = 0;
    virtual void click() = 0;
    virtual void double_click() = 0;
    virtual void shown() = 0;
    virtual void repaint() = 0;
    virtual void close_request() = 0;

protected:
    ~EventSink() = default;
};

// Turns SDL's events into the calls the program reacts to, and ignores the rest. It keeps
// only what a click needs across events: whether the left button went down on the area, and
// for a finger on a touch screen (which SDL turns into the left button), where it went down
// and whether its last press was a tap.
class EventRouter {
public:
    // Pointer positions arrive in device pixels of a window drawn at display scale `scale`.
    explicit EventRouter(int scale = 1) : scale_(scale) {}
    // From now on; a press under way stays one (a page's viewport may change mid-gesture).
    void set_scale(int scale) { scale_ = scale; }

    // `shift` is the keyboard's modifier state when the event is read, for pointer motion.
    void route(const SDL_Event& e, SDL_Keymod shift, EventSink& sink);

private:
    int scale_;
    bool press_on_area_ = false;
    bool second_press_ = false;  // SDL counts the press as a double click's second
    // A finger's press: a tap is a click, a drag only moves the pointer.
    bool touch_press_ = false;
    int touch_x_ = 0, touch_y_ = 0;
    bool tapped_ = false;  // the finger's last press was a tap
};
