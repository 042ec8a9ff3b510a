#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/frame_watch.h"

namespace e2e {

// The scenarios speak the kit's language throughout.
using namespace kit;

// Frame arithmetic: frame index = 12 x lift setting + phase.
inline int lift_of(int frame) { return frame / 12; }
inline int phase_of(int frame) { return frame % 12; }
// The frame `steps` phases on from `frame` (backward when negative), in the same lift setting.
inline int step(int frame, int steps) { return 12 * lift_of(frame) + ((phase_of(frame) + steps) % 12 + 12) % 12; }
// The same phase in the other lift setting.
inline int other_lift(int frame) { return (frame + 12) % 24; }

// What the program is expected to show: the frame `passes` passes after `frame` was shown.
using Course = std::function<int(int frame, int passes)>;
inline Course stays() {
    return [](int frame, int) { return frame; };
}
inline Course turns(int direction) {
    return [=](int frame, int passes) { return step(frame, direction * passes); };
}
// "+" and "-": the first pass moves two phases, every later one one.
inline Course starts_turning(int direction) {
    return [=](int frame, int passes) { return step(frame, direction * (passes + 1)); };
}
// One change, then still: a step, or the other lift setting.
inline Course becomes(std::function<int(int)> change) {
    return [=](int frame, int) { return change(frame); };
}

// What the window showed during a stretch of a scenario, pass by pass: each of the
// program's drawings is one pass of its loop, and the looks in between tell what it drew.
class Trace {
public:
    using Clock = std::chrono::steady_clock;

    // `in_flight`: how many passes the program may make after the input reached the X server
    // before it has it, or may have drawn that reach the screen only later, after a compositor's
    // next repaint (1 under weston and in a browser; none on X11, where a drawing is the X
    // server's at once and the input the program's at its next event pump).
    explicit Trace(int from, std::size_t in_flight = 0)
        : from_(from), in_flight_(in_flight), last_change_time_(Clock::now()) {}

    void add(const Sample& look);
    // Marks that the input of this stretch had reached the X server by the last look.
    void mark_input() { input_at_ = shown_.size(); }
    // Marks a trace of a page in a browser, whose drawings are the browser's composites, not
    // the program's passes: it is judged folded (see folded()).
    void mark_composited() { composited_ = true; }
    bool composited() const { return composited_; }

    int from() const { return from_; }
    std::size_t passes() const { return shown_.size(); }
    // The frames seen change to, in order; a mix counts as no_picture.
    std::vector<int> changes() const;
    // How long, and for how many passes, the last frame seen has stayed.
    Clock::duration still_for() const { return Clock::now() - last_change_time_; }
    std::size_t passes_still() const { return shown_.size() - last_change_pass_; }
    // Passes since the input reached the X server; all of them when there was none.
    std::size_t passes_since_input() const { return shown_.size() - input_at_.value_or(0); }
    std::optional<int> last_seen() const;

    // The trace with each picture once, up to the last one, which keeps all its passes: in a
    // browser the page is drawn whenever the browser composites, now and then twice in a pass.
    // Drawings not seen between two different pictures are such repeats, or pictures that the
    // browser replaced within milliseconds, before the next look: of the i-th such run, kept[i]
    // stay as passes not seen (none where kept is short). `run_starts`, if given, gets where each
    // run begins in the folded trace.
    Trace folded(const std::vector<std::size_t>& kept = {}, std::vector<std::size_t>* run_starts = nullptr) const;

    // Whether the trace fits a program that follows `before` from the first frame until it
    // takes the input, in the pump at the end of some pass no later than one (plus those in
    // flight) after the look that followed the input, and `after` from the frame it showed then.
    bool follows(const Course& before, const Course& after) const;
    bool follows(const Course& course) const { return follows(course, course); }

    // "5 | 7 8 ? 10 ..." : the frame at the start, then one entry a pass, "?" for a pass not
    // seen; repeats are folded ("7 x3").
    std::string text() const;
    // For a failure: "expected ..., saw ...", pass by pass. The expected passes take the input
    // where the most of what was seen fits.
    std::string against(const Course& before, const Course& after) const;
    std::string against(const Course& course) const { return against(course, course); }

private:
    // What a pass showed: a picture, no_picture (maybe a Mix) or window_gone.
    struct Seen {
        int frame;
        std::optional<Mix> mix;
        bool operator==(const Seen&) const = default;
    };
    // Whether pass `pass` shows `own`, the picture it should; a pass not seen may have shown
    // anything.
    bool shows(std::size_t pass, int own) const;
    static std::string name(const std::optional<Seen>& seen);
    static std::string render(int from, const std::vector<std::optional<Seen>>& passes);
    // Passes 1 ... n as a program would show them that follows `before` until it takes the
    // input after pass `taken`, and `after` from there.
    static int expected_at(int from, const Course& before, const Course& after, std::size_t taken, std::size_t pass);
    // The latest pass after which the input may be taken.
    std::size_t latest_take() const;
    // The lengths of the runs of drawings not seen between two different pictures, in order.
    std::vector<std::size_t> unseen_runs() const;
    // Where the next seen pass after `pass` is in shown_, if it starts a run of unseen drawings
    // between two different pictures.
    std::optional<std::size_t> unseen_run_end(std::size_t pass, const std::optional<Seen>& previous) const;
    // Whether some folding, keeping any number of each run's unseen drawings, follows the courses.
    bool some_folding_follows(const Course& before, const Course& after) const;

    int from_;
    std::size_t in_flight_;
    std::vector<std::optional<Seen>> shown_;  // after each pass; nullopt when not seen
    std::optional<std::size_t> input_at_;
    bool composited_ = false;
    Clock::time_point last_change_time_;
    std::size_t last_change_pass_ = 0;
};

}  // namespace e2e
