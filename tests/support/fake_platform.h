#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "support/state_printer.h"
#include "window/form1.h"
#include "window/platform.h"

// Events a scripted event pump can deliver, as the window system would route them.
struct Key {
    std::int16_t code;
};
struct Move {
    float x, y;
};
struct Click {};
struct DblClick {};  // script it after a Click, as the window system delivers it
using Event = std::variant<Key, Move, Click, DblClick>;

// How a scripted run stopped.
struct RunEnd {
    enum Kind { script_done, ended, failed } kind;
    std::string reason;  // the failure's report
};

// A window system that delivers a script, one batch of events per event pump, and records
// which holder's picture each show displayed. A run stops when the script is used up.
class FakePlatform final : public Platform {
public:
    explicit FakePlatform(const Holders& images) : images_(images) {}

    std::vector<std::vector<Event>> pumps;  // what the first, second, ... pump delivers
    std::vector<int> shown;                 // holder index of every picture shown, in order
    std::vector<float> k_at_pump;           // k as Delay read it, at every pump of the loop
    int pumps_run = 0;

    // Optional observers for property checks. on_pump runs at the start of every pump, the
    // one that finds the script used up included, with pumps_run still the pump's index.
    std::function<void(const Form1&)> on_pump;
    std::function<void(const Event&, const Form1&)> before_event, after_event;

    void show_picture(const Picture& picture) override { shown.push_back(static_cast<int>(&picture - images_.data())); }

    void event_pump(Form1& form) override {
        if (on_pump) on_pump(form);
        if (pumps_run == static_cast<int>(pumps.size())) throw RunEnd{RunEnd::script_done, {}};
        k_at_pump.push_back(form.state.k);
        for (const Event& e : pumps[pumps_run++]) {
            if (before_event) before_event(e, form);
            deliver(e, form);
            if (after_event) after_event(e, form);
        }
    }

    [[noreturn]] void end_program() override { throw RunEnd{RunEnd::ended, {}}; }
    [[noreturn]] void fail(std::string_view what) override { throw RunEnd{RunEnd::failed, std::string(what)}; }

    static void deliver(const Event& e, Form1& form) {
        if (const auto* key = std::get_if<Key>(&e)) form.Picture1_KeyPress(key->code);
        if (const auto* move = std::get_if<Move>(&e)) form.Picture1_MouseMove(0, 0, move->x, move->y);
        if (std::holds_alternative<Click>(e)) form.Picture1_Click();
        if (std::holds_alternative<DblClick>(e)) form.Picture1_DblClick();
    }

private:
    const Holders& images_;
};

// Pacing for scripted runs: the counts are taken as done, without spending the time.
inline std::int64_t no_wait(std::int64_t counts) { return counts; }

// Runs `form` until its platform's script is used up or the program ends.
inline RunEnd run_form(Form1& form) {
    try {
        form.Form_Activate();
    } catch (const RunEnd& end) {
        return end;
    }
}
