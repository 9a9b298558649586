// #fft: discrete Fourier transforms of float32 grids through FFTW, over
// (rows, columns) or along each row, for every channel at once. The plan is
// kept while grids of one shape and mode follow each other.
#include "opengl_fft/fft_kernel.hpp"
#include "vexa/stream.hpp"
#include <cstdio>

namespace vexa {
namespace {

const char grin_signature[] = "void GridFFT::grin_0(GridInlet&, long int, T*) [with T = float32]";

// A misaligned array slows FFTW's vector code down; it is said, not fixed.
void alignment_warning(FObject* o, int line, const char* name, const void* p) {
    uintptr_t r = reinterpret_cast<uintptr_t>(p) % 16;
    if (!r) return;
    std::fprintf(stderr, "%s:%d in %s\n", "src/fftw", line, grin_signature);
    post("%s(%s): Alignment Warning: %s=%p is not %d-aligned: %d", o->bself->binbuf_string().c_str(),
         grin_signature, name, p, 16, int(r));
}

}  // namespace

struct GridFFT : FObject {
    int32 sign = -1;  // FFTW_FORWARD, or +1: FFTW_BACKWARD
    int32 skip = 0;   // 1: along the columns of each row
    bool real = false;
    FftKernel kernel;

    void _0_sign(int32 s) {
        if (s != -1 && s != 1) RAISE("sign should be -1 or +1");
        sign = s;
        kernel.discard();
    }
    void _0_skip(int32 s) {
        if (s != 0 && s != 1) RAISE("skip should be 0 or 1");
        skip = s;
        kernel.discard();
    }
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            FftKernel::check_shape(FftMode{real, sign, skip}, in.dim);
            in.set_chunk(0);
        } else if (grid_data(n)) {
            Dim d = in.dim;  // what the output sets off may reuse the inlet
            transform(d, data);
        }
    }
    void transform(const Dim& d, const float32* data);
};

void GridFFT::transform(const Dim& d, const float32* data) {
    // the receivers of the output may set the attributes while this runs
    const FftMode m{real, sign, skip};
    if (m.skip && m.real) RAISE("can't do 1-D FFT in real mode, sorry");
    FftKernel::check_shape(m, d);  // the mode may have changed since the grid began
    Dim od = FftKernel::output_dim(m, d);
    P<GridOut> o = begin_grid(this, 0, od, float32_e);
    float* out;
    try {
        out = kernel.prepare(m, d);
        alignment_warning(this, 71, "data", data);
        alignment_warning(this, 72, "tada", out);
        kernel.execute(m, d, data);
    } catch (...) {
        o->abort();
        throw;
    }
    o->send(long(od.prod()), out);
}

VX_CLASS(GridFFT, FObject, fft) {
    VX_GRID_INLET(0, float32);
    c.attr<&GridFFT::real>("real");
    c.attr<&GridFFT::sign>("sign");
    c.attr<&GridFFT::skip>("skip");
    c.method<&GridFFT::_0_sign>(0, "sign");
    c.method<&GridFFT::_0_skip>(0, "skip");
    c.install("#fft", 1, 1);
}
}  // namespace vexa
