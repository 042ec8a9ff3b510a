/*
 * Builds one shared palette for a set of pictures and maps colours onto it. choose_palette counts
 * every pixel into a histogram with 6 bits per channel. It then median-cuts the occupied cells
 * into at most `colours` boxes and takes their means as the first palette. Ten k-means rounds over
 * the cells then move each colour to the mean of the pixels nearest it. The cut sorts `cells` in
 * place, and each Box's [begin, end) range refers to that current order. NearestColour remembers
 * each 24-bit colour's nearest index once it has been asked for.
 */
#include "readme_animation/palette.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace readme_animation {

namespace {

// 6 bits per channel give 2^18 = 262144 cells before the empty ones are dropped.
constexpr int histogram_bits = 6;  // per channel, for the median cut
constexpr int kmeans_rounds = 10;

// The pixels of one histogram cell: how many, and their channel sums.
struct Cell {
    std::uint32_t key = 0;  // the cell's place in the histogram, which breaks ties in sorting
    std::int64_t count = 0;
    std::array<std::int64_t, 3> sum{};

    // Rounds half up: sum 5 over count 2 gives (10 + 2) / 4 = 3. count must not be 0, which
    // histogram() ensures.
    int mean(int i) const { return static_cast<int>((2 * sum[i] + count) / (2 * count)); }
};

Rgb mean_colour(std::int64_t count, const std::array<std::int64_t, 3>& sum) {
    Rgb c = 0;
    // Uses the same rounding as Cell::mean; channel 0 ends up in the top byte, the same order
    // histogram() uses for its keys.
    for (int i = 0; i < 3; ++i) c = c << 8 | static_cast<Rgb>((2 * sum[i] + count) / (2 * count));
    return c;
}

// A box of the median cut: the cells [begin, end) and how much their colours spread.
struct Box {
    std::size_t begin, end;
    std::int64_t count = 0;
    std::array<std::int64_t, 3> sum{};
    std::array<std::int64_t, 3> scatter{};  // per channel, weighted: sum of count x (mean - box mean)^2
    std::int64_t spread = 0;                // the channels' scatters together

    Box(const std::vector<Cell>& cells, std::size_t b, std::size_t e) : begin(b), end(e) {
        std::array<std::int64_t, 3> squares{};
        for (std::size_t j = b; j < e; ++j) {
            count += cells[j].count;
            for (int i = 0; i < 3; ++i) {
                const std::int64_t v = cells[j].mean(i);
                sum[i] += cells[j].count * v;
                squares[i] += cells[j].count * v * v;
            }
        }
        for (int i = 0; i < 3; ++i) {
            // squares - sum²/count is the count-weighted squared distance from the box mean: cells
            // of count 1 with values 0 and 10 give 100 - 100/2 = 50, and 25 + 25 around the mean 5
            // gives the same.
            scatter[i] = channel_weights[i] * (squares[i] - sum[i] * sum[i] / count);
            spread += scatter[i];
        }
    }
};

std::vector<Cell> histogram(std::span<const std::vector<Rgb>> pictures) {
    constexpr int shift = 8 - histogram_bits;
    std::vector<Cell> cells(std::size_t{1} << 3 * histogram_bits);
    for (const std::vector<Rgb>& picture : pictures) {
        for (const Rgb c : picture) {
            std::uint32_t key = 0;
            for (int i = 0; i < 3; ++i)
                key = key << histogram_bits | static_cast<std::uint32_t>(channel(c, i) >> shift);
            Cell& cell = cells[key];
            cell.key = key;
            ++cell.count;
            for (int i = 0; i < 3; ++i) cell.sum[i] += channel(c, i);
        }
    }
    // Dropping the empty cells keeps count above 0 for every mean and limits the sorting to
    // occupied cells.
    std::erase_if(cells, [](const Cell& cell) { return cell.count == 0; });
    return cells;
}

// Splits boxes, the most spread first, at the median of their most spread channel.
std::vector<Rgb> median_cut(std::vector<Cell>& cells, int colours) {
    std::vector<Box> boxes{Box(cells, 0, cells.size())};
    while (static_cast<int>(boxes.size()) < colours) {
        const auto widest = std::max_element(boxes.begin(), boxes.end(),
                                             [](const Box& a, const Box& b) { return a.spread < b.spread; });
        // A zero spread here means no box's cells differ, so the palette can end up with fewer
        // than `colours` entries.
        if (widest->spread == 0) break;  // every box holds one colour
        // This is a copy, because *widest is overwritten below while box.end is still needed for
        // the second half.
        const Box box = *widest;
        const int axis =
            static_cast<int>(std::max_element(box.scatter.begin(), box.scatter.end()) - box.scatter.begin());
        const auto first = cells.begin() + static_cast<std::ptrdiff_t>(box.begin);
        const auto last = cells.begin() + static_cast<std::ptrdiff_t>(box.end);
        // std::sort is not stable, so ties are broken by key to make the order, and therefore the
        // palette, the same on every run.
        std::sort(first, last, [axis](const Cell& a, const Cell& b) {
            const int va = a.mean(axis), vb = b.mean(axis);
            return va != vb ? va < vb : a.key < b.key;
        });
        std::size_t cut = box.begin;
        // The cut stops at the first cell that would take the lower part past half the count:
        // counts 3, 1, 4 (total 8) give cut 2, so the halves are 4 and 4.
        for (std::int64_t below = 0; cut + 1 < box.end && 2 * (below + cells[cut].count) <= box.count; ++cut)
            below += cells[cut].count;
        // Both halves stay non-empty: the loop above stops at end - 1, and a box with positive
        // spread has at least two cells.
        cut = std::max(cut, box.begin + 1);
        *widest = Box(cells, box.begin, cut);
        boxes.emplace_back(cells, cut, box.end);
    }
    std::vector<Rgb> palette;
    for (const Box& box : boxes) palette.push_back(mean_colour(box.count, box.sum));
    return palette;
}

std::size_t nearest(std::span<const Rgb> palette, Rgb colour) {
    std::size_t best = 0;
    // palette must not be empty. The search stops at an exact match, and ties keep the lower
    // index.
    int best_distance = colour_distance(palette[0], colour);
    for (std::size_t i = 1; i < palette.size() && best_distance > 0; ++i) {
        const int d = colour_distance(palette[i], colour);
        if (d < best_distance) best = i, best_distance = d;
    }
    return best;
}

// Moves each colour to the mean of the pixels nearest it.
void refine(std::vector<Rgb>& palette, const std::vector<Cell>& cells) {
    for (int round = 0; round < kmeans_rounds; ++round) {
        std::vector<std::int64_t> counts(palette.size());
        std::vector<std::array<std::int64_t, 3>> sums(palette.size());
        for (const Cell& cell : cells) {
            // Each cell is assigned by its rounded mean colour, so all of its pixels go to one
            // palette entry, while the sums use the cell's exact totals.
            const Rgb mean = static_cast<Rgb>(cell.mean(0) << 16 | cell.mean(1) << 8 | cell.mean(2));
            const std::size_t i = nearest(palette, mean);
            counts[i] += cell.count;
            for (int c = 0; c < 3; ++c) sums[i][c] += cell.sum[c];
        }
        for (std::size_t i = 0; i < palette.size(); ++i)
            if (counts[i] > 0) palette[i] = mean_colour(counts[i], sums[i]);
    }
}

}  // namespace

std::vector<Rgb> choose_palette(std::span<const std::vector<Rgb>> pictures, int colours) {
    std::vector<Cell> cells = histogram(pictures);
    std::vector<Rgb> palette = median_cut(cells, colours);
    refine(palette, cells);
    return palette;
}

// There is one slot for every 24-bit colour, with -1 meaning not yet looked up; int16 holds that
// as well as 0 to 254.
NearestColour::NearestColour(std::span<const Rgb> palette) : palette_(palette), known_(std::size_t{1} << 24, -1) {}

std::uint8_t NearestColour::operator()(Rgb colour) {
    // colour indexes the table directly, so it must lie below 2^24, with its top byte zero.
    std::int16_t& index = known_[colour];
    if (index < 0) index = static_cast<std::int16_t>(nearest(palette_, colour));
    return static_cast<std::uint8_t>(index);
}

}  // namespace readme_animation
