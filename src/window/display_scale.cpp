#include "window/display_scale.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace display_scale {

int for_ratio(double ratio) {
    if (!std::isfinite(ratio) || !(ratio > 0)) return 1;
    return static_cast<int>(std::clamp(std::floor(ratio + 0.5), 1.0, static_cast<double>(largest)));
}

int fitting(int scale, int width, int height, int room_width, int room_height) {
    while (scale > 1 && (width * scale > room_width || height * scale > room_height)) --scale;
    return std::max(scale, 1);
}

int for_dpi(std::string_view xft_dpi) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!xft_dpi.empty() && blank(xft_dpi.front())) xft_dpi.remove_prefix(1);
    while (!xft_dpi.empty() && blank(xft_dpi.back())) xft_dpi.remove_suffix(1);
    // A plain decimal number: strtod's signs, hexadecimal and words are not one. (strtod, as
    // WebAssembly's C++ library has no floating-point from_chars; the program keeps the C locale.)
    const bool decimal = !xft_dpi.empty() && xft_dpi.find_first_not_of("0123456789.eE-") == std::string_view::npos &&
                         (std::isdigit(static_cast<unsigned char>(xft_dpi.front())) || xft_dpi.front() == '.');
    if (!decimal) return 1;
    const std::string text(xft_dpi);
    char* end = nullptr;
    const double dpi = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return 1;
    return for_ratio(dpi / standard_dpi);
}

}  // namespace display_scale
