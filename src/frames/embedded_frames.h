#pragma once

#include <array>
#include <span>

#include "frames/picture.h"

// The 24 JPEG pictures built into the program, Image1 first.
std::array<std::span<const unsigned char>, frame_count> embedded_frames();
