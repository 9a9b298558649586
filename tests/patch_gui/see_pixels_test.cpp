// The grid viewer's pixel kernels against a naive reference, over every
// element type and channel count, with the float samples that no integer
// type holds.
#include "patch_gui/see_pixels.hpp"
#include <gtest/gtest.h>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace vexa {

using see_pixels::sample_byte;

// Checks the conversion of samples to bytes, of pixels to RGB and of bytes to hexadecimal text.
// The RGB kernel is compared with a plain loop for one to four channels and four element types.
TEST(SeePixels, FloatSamplesKeepTheLowBitsOfTheirIntegerPart) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        int byte;
    } cases[] = {
        {1.9f, 1}, {-1.5f, 255}, {-129.7f, 127}, {256.5f, 0}, {300.f, 44},
        {2147483520.f, 128},  // the largest float below 2^31
        {-2147483648.f, 0}, {4294967040.f, 0}, {-1e30f, 0}, {1e30f, 0},
        {inf, 0}, {-inf, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (auto& c : cases) EXPECT_EQ(int(sample_byte(c.v)), c.byte) << c.v;
}

template <class T> static std::vector<uint8> reference_rgb(const std::vector<T>& in, int k) {
    std::vector<uint8> r;
    // Below three channels, channel 0 serves all three colours; a fourth channel is skipped.
    for (size_t i = 0; i < in.size(); i += size_t(k))
        for (int c = 0; c < 3; c++) r.push_back(uint8(int64(in[i + size_t(k < 3 ? 0 : c)]) & 255));
    return r;
}

template <class T> static void check_rgb() {
    for (int k = 1; k <= 4; k++) {
        std::vector<T> in;
        // Values run from -70 to at most 19 * 37 - 70 = 633, so both negative samples and ones
        // above 255 have to wrap.
        for (int i = 0; i < 5 * k; i++) in.push_back(T(i * 37 - 70));
        std::vector<uint8> rgb(15);
        see_pixels::to_rgb(in.data(), 5, k, rgb.data());
        EXPECT_EQ(rgb, reference_rgb(in, k)) << "channels " << k;
    }
}

TEST(SeePixels, ChannelsToRedGreenBlue) {
    check_rgb<uint8>();
    check_rgb<int16>();
    check_rgb<int32>();
    check_rgb<float32>();
}

TEST(SeePixels, HexadecimalText) {
    std::vector<uint8> in;
    for (int i = 0; i < 256; i++) in.push_back(uint8(i));
    // Two digits for each of 256 bytes, with no room for a terminating null.
    std::string out(512, '?'), want;
    see_pixels::to_hex(in.data(), in.size(), &out[0]);
    char b[3];
    for (int i = 0; i < 256; i++) snprintf(b, sizeof b, "%02x", i), want += b;
    EXPECT_EQ(out, want);
}
}  // namespace vexa
