#include "window/display_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace display_scale {

int for_dpi(std::string_view xft_dpi) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!xft_dpi.empty() && blank(xft_dpi.front())) xft_dpi.remove_prefix(1);
    while (!xft_dpi.empty() && blank(xft_dpi.back())) xft_dpi.remove_suffix(1);
    double dpi = 0;
    const auto [end, error] = std::from_chars(xft_dpi.data(), xft_dpi.data() + xft_dpi.size(), dpi);
    if (error != std::errc{} || end != xft_dpi.data() + xft_dpi.size() || !std::isfinite(dpi) || !(dpi > 0))
        return 1;
    return std::clamp(static_cast<int>(std::floor(dpi / standard_dpi + 0.5)), 1, largest);
}

}  // namespace display_scale
