// Arbitrary bytes become a script of window events, run through the real form and loop on
// the fake platform; the animation state's rules are checked after every pass and event.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <variant>
#include <vector>

#include "support/fake_platform.h"

namespace {

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "event_fuzzer: %s\n", what);
    std::abort();  // libFuzzer keeps the input; the replay test fails
}

void require(bool ok, const char* what) {
    if (!ok) violated(what);
}

constexpr int fill_pumps = frame_count - 1;
constexpr std::int16_t esc = 27;

// The input, read front to back; zeros once it is used up.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ == end_; }
    std::uint8_t next() { return p_ == end_ ? 0 : *p_++; }
    std::uint32_t next32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(next()) << (8 * i);
        return v;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// The program's six keys weighted up, and a few it must ignore.
constexpr std::int16_t typed_keys[16] = {'+', '-', '*', '/', ' ', '+', '-', '*', '/', ' ', ' ', 'a', 'Z', '5', '\r', 0};

constexpr float special_coordinates[] = {
    0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 511.0f, 191.5f, 384.0f, -511.0f, -191.5f, 1e6f, -1e6f,
    // where a float stops counting by ones and where 32- and 64-bit integers overflow, then the float's own limits
    0x1p24f, 0x1p31f, 0x1p32f, 0x1p62f, 0x1p63f, 0x1p64f, 1e19f, 1e38f, -1e38f, FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN,
    std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN()};

// A pointer coordinate in one of four ways: over the visible area (0 ... `visible`), any bit
// pattern at all, a boundary value, or a power-of-two scale far outside the window.
float coordinate(Bytes& in, int how, float visible) {
    switch (how) {
        case 0: return static_cast<float>(in.next()) * (visible / 255.0f);
        case 1: return std::bit_cast<float>(in.next32());
        case 2: return special_coordinates[in.next() % std::size(special_coordinates)];
        default: {
            const std::uint8_t e = in.next();
            const float v = std::ldexp(1.0f + static_cast<float>(in.next()) / 256.0f, (e & 0x7F) - 40);
            return (e & 0x80) != 0 ? -v : v;
        }
    }
}

// First byte: bit 0 skips the frame fill's pumps. Then one operation per byte, some taking
// operand bytes. ESC and double clicks need a second byte below 32, so that most runs last.
std::vector<std::vector<Event>> script_from(Bytes in) {
    std::vector<std::vector<Event>> pumps(1);
    if ((in.next() & 1) != 0) pumps.assign(fill_pumps + 1, {});
    while (!in.empty()) {
        const std::uint8_t op = in.next();
        if (op < 64) {
            pumps.back().push_back(Key{typed_keys[op % 16]});
        } else if (op < 80) {
            const std::uint8_t low = in.next();  // in order: operands of | are unsequenced
            const auto code = static_cast<std::uint16_t>(low | in.next() << 8);
            pumps.back().push_back(Key{static_cast<std::int16_t>(code)});
        } else if (op < 144) {
            const int how = op - 80;
            const float x = coordinate(in, how % 4, 511.0f);
            const float y = coordinate(in, how / 4 % 4, 191.5f);
            pumps.back().push_back(Move{x, y});
        } else if (op < 176) {
            pumps.back().push_back(Click{});
        } else if (op < 254) {
            pumps.emplace_back();
        } else if (op == 254) {
            pumps.back().push_back(Click{});  // the window system's first half of a double click
            if (in.next() < 32) pumps.back().push_back(DblClick{});
        } else if (in.next() < 32) {
            pumps.back().push_back(Key{esc});
        }
    }
    return pumps;
}

// What Delay must count for k, worked out from k's bits: floor(k) + 1 for k >= 0, none for
// negative k or NaN, and INT64_MAX from 2^63 on.
std::int64_t expected_counts(float k) {
    if (std::isnan(k) || k < 0) return 0;
    if (k >= 0x1p63f) return std::numeric_limits<std::int64_t>::max();
    const auto bits = std::bit_cast<std::uint32_t>(k);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    if (exponent < 0) return 1;  // 0 <= k < 1, -0 included
    const std::uint64_t significand = (bits & 0x7FFFFF) | 0x800000;
    const int shift = exponent - 23;
    const std::uint64_t whole = shift >= 0 ? significand << shift : significand >> -shift;
    return static_cast<std::int64_t>(whole) + 1;
}

// x * 20 * y has at most 51 significant bits, so long double holds it exactly.
long double exact_spin_count(float x, float y) {
    return static_cast<long double>(x) * 20 * static_cast<long double>(y);
}

// Whether the product has no float value: NaN, or so large that rounding it once to float
// gives an infinity (from halfway between FLT_MAX and 2^128 on).
bool has_no_float_value(long double k) { return std::isnan(k) || std::fabs(k) >= 0x1.ffffffp127L; }

bool same_bits(const AnimationState& a, const AnimationState& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;  // NaN in k or yyy compares equal to itself
}

bool is_command_key(std::int16_t code) {
    return code == esc || code == '+' || code == '-' || code == '*' || code == '/' || code == ' ';
}

void require_state_rules(const AnimationState& s, bool loop_started) {
    require((s.m == 0 || s.m == 1) && (s.mm == 0 || s.mm == 1), "m or mm outside 0 ... 1");
    require(!(s.m == 1 && s.mm == 1), "m and mm both 1");
    require(s.l >= 0 && s.l <= 11, "phase l outside 0 ... 11");
    require(s.hl == 0 || s.hl == 1, "lift setting hl outside 0 ... 1");
    if (loop_started) require(s.updo == (s.hl == 0 ? 1 : -1), "updo out of step with hl");
}

// Delay's busy wait, counted instead of spent; a plain function, so the record is global.
struct Waits {
    int calls = 0;
    std::int64_t counts = 0;
} waits;

std::int64_t recorded_wait(std::int64_t counts) {
    ++waits.calls;
    waits.counts = counts;
    return counts;
}

enum class Expected { returns, ends, fails };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Holders images{};
    FakePlatform platform{images};
    platform.pumps = script_from(Bytes{data, size});
    Form1 form{platform, images, recorded_wait};
    waits = {};

    platform.on_pump = [&](const Form1& f) {
        const int pump = platform.pumps_run;
        const AnimationState& s = f.state;
        if (pump < fill_pumps) {
            require(platform.shown.size() == 1 && platform.shown[0] == 0, "the fill shows Image1 alone");
            require(waits.calls == 0, "a busy wait during the fill");
            return;
        }
        // A pass of the loop has just shown its frame and counted its wait.
        require_state_rules(s, true);
        require(s.n == 0 || s.n == 1, "a command still pending after the pass");
        require(platform.shown.size() == static_cast<std::size_t>(pump - fill_pumps + 2), "not one picture per pass");
        require(platform.shown.back() >= 0 && platform.shown.back() < frame_count, "frame index outside 0 ... 23");
        require(platform.shown.back() == 12 * s.hl + s.l, "the frame shown is not 12 * hl + l");
        require(waits.calls == 1, "not one busy wait per pass");
        require(waits.counts == expected_counts(s.k), "busy wait count is not floor(k) + 1 (none for k < 0)");
        waits.calls = 0;
    };

    AnimationState before;
    Expected expected = Expected::returns;
    long double product = 0;
    platform.before_event = [&](const Event& e, const Form1& f) {
        before = f.state;
        expected = Expected::returns;
        if (const auto* key = std::get_if<Key>(&e); key != nullptr && key->code == esc) expected = Expected::ends;
        if (std::holds_alternative<DblClick>(e)) expected = Expected::ends;
        if (const auto* move = std::get_if<Move>(&e); move != nullptr && f.state.nm == 0) {
            product = exact_spin_count(move->x, move->y);
            if (has_no_float_value(product)) expected = Expected::fails;
        }
    };
    platform.after_event = [&](const Event& e, const Form1& f) {
        require(expected != Expected::ends, "ESC or a double click did not end the program");
        require(expected != Expected::fails, "a spin count with no float value was not reported");
        require_state_rules(f.state, platform.pumps_run > fill_pumps);
        if (const auto* key = std::get_if<Key>(&e); key != nullptr && !is_command_key(key->code))
            require(same_bits(before, f.state), "an ignored key changed the state");
        if (std::holds_alternative<Move>(e) && before.nm == 0) {
            const auto k = static_cast<float>(product);
            require(std::bit_cast<std::uint32_t>(f.state.k) == std::bit_cast<std::uint32_t>(k),
                    "speed-mode k is not x * 20 * y rounded once");
            AnimationState rest = f.state;
            rest.k = before.k;
            require(same_bits(before, rest), "a speed-mode movement changed more than k");
        }
    };

    const RunEnd end = run_form(form);
    switch (end.kind) {
        case RunEnd::script_done:
            require(platform.pumps_run == static_cast<int>(platform.pumps.size()), "the run stopped early");
            break;
        case RunEnd::ended:
            require(expected == Expected::ends, "the program ended without ESC or a double click");
            break;
        case RunEnd::failed:
            if (expected != Expected::fails || end.reason != "spin count out of range") {
                std::fprintf(stderr, "event_fuzzer: failure \"%s\"\n", end.reason.c_str());
                violated("a failure that the input does not justify");
            }
            break;
    }
    return 0;
}
