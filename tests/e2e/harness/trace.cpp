/*
 * Turns the looks at a window into a pass-by-pass trace and judges it against expected courses.
 * add() appends one entry per drawing the program made since the last look: a nullopt for each
 * drawing not seen and the look's picture for the last. follows() searches for the pass at which
 * the program took the input, checking each pass against `before` up to it and `after` from there.
 * A composited trace is first folded, and some_folding_follows() tries each way of keeping its
 * unseen drawings. text() and against() render the trace for failure messages.
 */
#include "harness/trace.h"

#include "kit/screen.h"

#include <algorithm>
#include <sstream>

namespace e2e {

// The picture to compare with is the latest seen pass, or from_ while none was seen. With draws 3
// after frame 5 and a look at 7, shown_ gets ?, ?, 7. A look with no drawings and the same picture
// adds nothing.
void Trace::add(const Sample& look) {
    Seen before{from_, std::nullopt};
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (*it) {
            before = **it;
            break;
        }
    const Seen now{look.frame, look.mix};
    // A change without a drawing over the whole frame area still counts as a pass shown.
    const int draws = look.draws == 0 && now != before ? 1 : look.draws;
    for (int i = 1; i < draws; ++i) shown_.push_back(std::nullopt);
    if (draws > 0) shown_.push_back(now);
    // Only a drawing that shows a different picture restarts still_for() and passes_still().
    if (draws > 0 && now != before) {
        last_change_time_ = Clock::now();
        last_change_pass_ = shown_.size();
    }
}

std::optional<int> Trace::last_seen() const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (*it) return (*it)->frame;
    return std::nullopt;
}

// Unseen passes are skipped, and the walk starts at from_, so a first look at the starting picture
// is no change.
std::vector<int> Trace::changes() const {
    std::vector<int> result;
    int last = from_;
    for (const std::optional<Seen>& seen : shown_)
        if (seen && seen->frame != last) result.push_back(last = seen->frame);
    return result;
}

// `pass` counts from 1, so pass 1 is shown_[0]; an unseen pass fits any expectation.
bool Trace::shows(std::size_t pass, int own) const {
    const std::optional<Seen>& seen = shown_[pass - 1];
    return !seen || seen->frame == own;
}

// With from 5, before turns(1), after stays() and taken 2, passes 1 and 2 give 6 and 7, and pass 4
// gives after(7, 2) = 7.
int Trace::expected_at(int from, const Course& before, const Course& after, std::size_t taken, std::size_t pass) {
    if (pass <= taken) return before(from, static_cast<int>(pass));
    return after(before(from, static_cast<int>(taken)), static_cast<int>(pass - taken));
}

// With input_at_ 4, in_flight_ 1 and 10 passes the latest take is 6; with no input marked, any
// pass up to the end.
std::size_t Trace::latest_take() const {
    const std::size_t n = shown_.size();
    return input_at_ ? std::min(n, *input_at_ + 1 + in_flight_) : n;
}

bool Trace::follows(const Course& before, const Course& after) const {
    // A negative starting frame matches no course.
    if (composited_) return some_folding_follows(before, after);
    if (from_ < 0) return false;
    const std::size_t n = shown_.size();
    const auto expected = [&](std::size_t taken, std::size_t pass) {
        return expected_at(from_, before, after, taken, pass);
    };
    // Takes are tried from the earliest. Pass taken - 1 expects before(from_, taken - 1) whatever
    // the take, so the break check confirms passes 1 ... taken - 1 one per iteration, and the
    // inner loop needs to check only from `taken` on.
    for (std::size_t taken = 0; taken <= latest_take(); ++taken) {
        // Passes 1 ... taken - 1 follow `before`, its next pass too; once one does not, no
        // later `taken` can fit.
        if (taken > 1 && !shows(taken - 1, expected(taken, taken - 1))) break;
        bool fits = true;
        for (std::size_t pass = std::max<std::size_t>(taken, 1); pass <= n && fits; ++pass)
            fits = shows(pass, expected(taken, pass));
        if (fits) return true;
    }
    return false;
}

// An unseen pass shows as "?", a mix as its two pictures "upper/lower".
std::string Trace::name(const std::optional<Seen>& seen) {
    if (!seen) return "?";
    if (seen->mix) {
        const auto [upper, lower] = seen->mix->pair();
        return std::to_string(upper) + "/" + std::to_string(lower);
    }
    if (seen->frame == no_picture) return "none";
    if (seen->frame == window_gone) return "gone";
    return std::to_string(seen->frame);
}

// "5 | 7 8 ? 10 ...", repeats folded; "6/7" for a Mix.
std::string Trace::render(int from, const std::vector<std::optional<Seen>>& passes) {
    // Equal neighbours become one entry with a count; after 40 entries the rest is summarised by
    // the number of passes left.
    constexpr std::size_t shown_entries = 40;  // enough to see the pattern; a fast run gives thousands
    std::ostringstream s;
    s << name(Seen{from, std::nullopt}) << " |";
    std::size_t entries = 0;
    for (std::size_t i = 0; i < passes.size();) {
        std::size_t run = 1;
        while (i + run < passes.size() && passes[i + run] == passes[i]) ++run;
        if (++entries > shown_entries) {
            s << " ... " << passes.size() - i << " passes more";
            break;
        }
        s << ' ' << name(passes[i]);
        if (run > 1) s << " x" << run;
        i += run;
    }
    return s.str();
}

// An unseen run is filled only when the next seen pass repeats the picture before it: "5 ? ? 5"
// renders "5 x4". A run between different pictures, or at the end, stays "?".
std::string Trace::text() const {
    // Passes not seen between two looks at the same still picture showed that picture too.
    std::vector<std::optional<Seen>> passes = shown_;
    std::optional<Seen> last = Seen{from_, std::nullopt};
    for (std::size_t i = 0; i < passes.size(); ++i) {
        if (passes[i]) {
            last = passes[i];
            continue;
        }
        std::size_t next = i;
        while (next < passes.size() && !passes[next]) ++next;
        if (next < passes.size() && passes[next] == last)
            for (; i < next; ++i) passes[i] = last;
        // Setting i to next - 1 lets the loop's ++i land on the seen pass that ended the run.
        i = next - 1;
    }
    return render(from_, passes);
}

std::string Trace::against(const Course& before, const Course& after) const {
    // A composited trace is explained in its folding that keeps none of the unseen drawings.
    if (composited_) return folded(unseen_runs()).against(before, after);
    if (from_ < 0) return "expected one of the pictures at the start; saw " + text();
    constexpr std::size_t least_shown = 12;  // a cycle, even when hardly anything was seen
    const std::size_t n = std::max(shown_.size(), least_shown);
    // Where the input fits the longest stretch of what was seen.
    std::size_t best_take = 0, best_fit = 0;
    // The take whose expectations match the longest prefix of shown_ wins; ties keep the earlier
    // take.
    for (std::size_t taken = 0; taken <= latest_take(); ++taken) {
        std::size_t fit = 0;
        while (fit < shown_.size() && shows(fit + 1, expected_at(from_, before, after, taken, fit + 1))) ++fit;
        if (fit > best_fit) best_fit = fit, best_take = taken;
    }
    std::vector<std::optional<Seen>> expected;
    for (std::size_t pass = 1; pass <= n; ++pass)
        expected.push_back(Seen{expected_at(from_, before, after, best_take, pass), std::nullopt});
    return "expected " + render(from_, expected) + "; saw " + text();
}

std::optional<std::size_t> Trace::unseen_run_end(std::size_t pass, const std::optional<Seen>& previous) const {
    // Only the first unseen pass of a run qualifies. A run at the end, or one that ends on the
    // picture before it, is not between two different pictures.
    if (shown_[pass] || (pass > 0 && !shown_[pass - 1])) return std::nullopt;
    std::size_t end = pass;
    while (end < shown_.size() && !shown_[end]) ++end;
    if (end == shown_.size() || shown_[end] == previous) return std::nullopt;
    return end;
}

std::vector<std::size_t> Trace::unseen_runs() const {
    std::vector<std::size_t> runs;
    std::optional<Seen> previous = Seen{from_, std::nullopt};
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        if (const std::optional<std::size_t> end = unseen_run_end(i, previous)) runs.push_back(*end - i);
        if (shown_[i]) previous = shown_[i];
    }
    return runs;
}

// Before the last run of one picture, repeats of the previous picture are dropped and unseen
// drawings are dropped beyond the run's kept count; every pass of the last run stays. input_at_ is
// moved to the matching position in the folded trace.
Trace Trace::folded(const std::vector<std::size_t>& kept, std::vector<std::size_t>* run_starts) const {
    Trace f(from_, in_flight_);
    f.last_change_time_ = last_change_time_;
    // Where the last run of one picture starts: from there every pass is kept.
    std::size_t last_run = shown_.size();
    while (last_run > 0 && shown_[last_run - 1] == shown_.back()) --last_run;
    std::optional<Seen> previous = Seen{from_, std::nullopt};
    std::size_t run = 0, keep = 0;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        if (input_at_ == i) f.input_at_ = f.shown_.size();
        if (unseen_run_end(i, previous)) {
            if (run_starts != nullptr) run_starts->push_back(f.shown_.size());
            keep = run < kept.size() ? kept[run] : 0;
            ++run;
        }
        if (!shown_[i] && i < last_run) {
            if (keep > 0) {
                f.shown_.push_back(std::nullopt);
                --keep;
            }
            continue;
        }
        // A seen pass ends the current run's allowance of kept unseen drawings.
        keep = 0;
        if (i < last_run && shown_[i] == previous) continue;
        f.shown_.push_back(shown_[i]);
        if (shown_[i] && shown_[i] != previous) f.last_change_pass_ = f.shown_.size();
        if (shown_[i]) previous = shown_[i];
    }
    if (input_at_ && *input_at_ >= shown_.size()) f.input_at_ = f.shown_.size();
    return f;
}

bool Trace::some_folding_follows(const Course& before, const Course& after) const {
    const std::vector<std::size_t> runs = unseen_runs();
    std::vector<std::size_t> kept(runs.size(), 0);
    // Run by run, each keeping none to all of its drawings. Where the trace up to a run does not
    // fit, no choice for the runs after it can make the whole fit: the search is cut there, so it
    // stays short however many runs there are.
    const std::function<bool(std::size_t)> choose = [&](std::size_t run) {
        std::vector<std::size_t> starts;
        Trace f = folded(kept, &starts);
        if (run == runs.size()) return f.follows(before, after);
        f.shown_.resize(starts[run]);
        if (!f.follows(before, after)) return false;
        for (std::size_t keep = 0; keep <= runs[run]; ++keep) {
            kept[run] = keep;
            if (choose(run + 1)) return true;
        }
        // Resetting the count leaves later runs at zero when an earlier level tries its next
        // choice.
        kept[run] = 0;
        return false;
    };
    return choose(0);
}

}  // namespace e2e
