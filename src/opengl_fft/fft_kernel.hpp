// The transforms of #fft apart from the object: FFTW plans kept between
// grids of one shape and mode, run on private aligned copies of the input.
#pragma once

#include "vexa/grid.hpp"
#include <fftw3.h>

namespace vexa {
struct FftMode {
    bool real;   // real input forward, real output inverse
    int32 sign;  // -1 FFTW_FORWARD, +1 FFTW_BACKWARD
    int32 skip;  // 1: along the columns of each row only
};

// An array from FFTW's allocator, aligned as its plans want.
struct FftwArray {
    float* p = nullptr;
    size_t n = 0;
    FftwArray() = default;
    FftwArray(const FftwArray&) = delete;
    FftwArray& operator=(const FftwArray&) = delete;
    ~FftwArray() { fftwf_free(p); }
    float* get(size_t count);  // n floats, the old contents lost when n changes
};

struct FftKernel {
    fftwf_plan plan = nullptr;
    Dim lastdim;  // what the plan was made for
    bool haslastdim = false;
    long lastchans = 0;
    bool lastreal = false;
    int32 lastsign = -1, lastskip = 0;
    // FFTW's planner and its complex-to-real transform write their input,
    // which may be the sender's own grid: they get these instead.
    FftwArray in_buf, out_buf;

    FftKernel() = default;
    FftKernel(const FftKernel&) = delete;
    FftKernel& operator=(const FftKernel&) = delete;
    ~FftKernel() { discard(); }
    void discard();

    // Refuses a grid that the mode cannot transform.
    static void check_shape(const FftMode& m, const Dim& d);
    static Dim output_dim(const FftMode& m, const Dim& d);
    // The output buffer for a grid of dimensions d, with a plan for it.
    float* prepare(const FftMode& m, const Dim& d);
    // Transforms d.prod() floats into the buffer prepare gave.
    void execute(const FftMode& m, const Dim& d, const float32* data);

private:
    static long channels(const FftMode& m, const Dim& d);
};
}  // namespace vexa
