// #draw_polygon's put spans, filled directly, against the put operator's zip
// over the 16-pixel replica, on every type, channel count and span length.
#include "drawing/polygon_scan.hpp"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace vexa {

namespace {

// The operator table is filled on the first call only, through the static flag, so later calls go
// straight to the lookup.
Numop2* op_named(const char* name) {
    static bool done = false;
    if (!done) startup_numop2(), done = true;
    return static_cast<Numop2*>(numop_find(name));
}

template <class T> void fill_as_zip() {
    auto zip = op_named("put")->on(T()).zip;
    for (long ch : {1L, 2L, 3L, 4L, 5L}) {
        std::vector<T> replica;
        // Each channel has its own value, 100 to 128 for five channels, so a fill that slips by a
        // channel shows.
        for (long i = 0; i < 16; i++)
            for (long c = 0; c < ch; c++) replica.push_back(T(100 + 7 * c));
        if constexpr (std::is_same_v<T, float32>) {
            uint32 nan = 0x7fa00001;  // a signalling NaN moves unchanged
            // Copied as bytes into channel 0 of each pixel, since a floating-point load and store
            // may quiet the NaN on some targets.
            for (long i = 0; i < 16; i++) std::memcpy(&replica[size_t(i * ch)], &nan, 4);
        }
        const long w = 300;
        for (long xs : {0L, 1L, 5L}) {
            // Lengths just below, at and above multiples of the 16-pixel replica exercise the
            // leftover pixels.
            for (long len : {1L, 2L, 15L, 16L, 17L, 31L, 32L, 33L, 64L, 100L, 250L}) {
                const long xe = std::min(xs + len, w);
                std::vector<T> want(size_t(w * ch)), got;
                // The background stays at 96 or less, below every replica value, so an unwritten
                // element inside the span is noticed.
                for (size_t i = 0; i < want.size(); i++) want[i] = T(i % 97);
                got = want;
                draw_span(zip, want.data(), xs, xe, ch, replica.data(), 1);
                fill_span(got.data(), xs, xe, ch, replica.data());
                // Comparing whole rows also catches writes outside the span, and comparing bytes
                // lets equal NaNs match, which == would not.
                ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(T)), 0)
                    << "type size " << sizeof(T) << " channels " << ch << " span " << xs << ".." << xe;
            }
        }
    }
}

}  // namespace

TEST(PolygonSpans, PutFillAsOperatorZip) {
    fill_as_zip<uint8>();
    fill_as_zip<int16>();
    fill_as_zip<int32>();
    fill_as_zip<float32>();
}
}  // namespace vexa
