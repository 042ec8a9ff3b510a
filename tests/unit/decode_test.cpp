/*
 * Checks that decode_holders turns every embedded frame into a 512 x 384 picture and, given a bad
 * frame, returns a message starting with that frame's name, its index plus one; decode_picture
 * must also refuse a picture of another size and name that size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frames/decode.h"
#include "frames/embedded_frames.h"

namespace {

TEST(Decode, EveryBuiltInPictureDecodesTo512By384) {
    Holders holders;
    EXPECT_EQ(decode_holders(embedded_frames(), holders), "");
    for (const Picture& p : holders) EXPECT_EQ(p.pixels.size(), 512u * 384u);
    // Distinct pictures: the program would otherwise animate nothing.
    EXPECT_NE(holders[0].pixels, holders[1].pixels);
    EXPECT_NE(holders[0].pixels, holders[12].pixels);
}

TEST(Decode, ADamagedPictureIsRefusedAndNamed) {
    const auto jpegs = embedded_frames();
    // The first half of frame 6's bytes, a stream cut off midway.
    std::vector<unsigned char> truncated(jpegs[6].begin(), jpegs[6].begin() + jpegs[6].size() / 2);
    std::vector<unsigned char> garbage(4000, 0x5A);

    auto frames = jpegs;
    frames[6] = truncated;
    Holders holders;
    const std::string error = decode_holders(frames, holders);
    // rfind from position 0 can only match at the start, so the message must begin with the name.
    EXPECT_EQ(error.rfind("Image7: ", 0), 0u) << error;

    frames = jpegs;
    frames[23] = garbage;
    EXPECT_EQ(decode_holders(frames, holders).rfind("Image24: ", 0), 0u);

    // An empty frame is refused like the garbage one.
    frames[23] = {};
    EXPECT_EQ(decode_holders(frames, holders).rfind("Image24: ", 0), 0u);
}

TEST(Decode, APictureOfAnotherSizeIsRefused) {
    // A 16 x 8 grey baseline JPEG.
    static const unsigned char small[] = {
#include "small_jpeg.inc"
    };
    Picture p;
    EXPECT_NE(decode_picture(small, p).find("16 x 8"), std::string::npos);
}

}  // namespace
