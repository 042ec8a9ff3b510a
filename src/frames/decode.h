#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "frames/picture.h"

// Decodes one 512 x 384 JPEG picture into `out` in the window's pixel format.
// Returns an empty string on success, otherwise what went wrong.
std::string decode_picture(std::span<const unsigned char> jpeg, Picture& out);

// Decodes the pictures of all 24 holders into `holders`; the first failure is returned
// as "ImageN: reason", and an empty string means every picture was decoded.
std::string decode_holders(std::span<const std::span<const unsigned char>, frame_count> jpegs, Holders& holders);
