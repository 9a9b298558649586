// #fft: discrete Fourier transforms of float32 grids through FFTW, over
// (rows, columns) or along each row, for every channel at once. The plan is
// kept while grids of one shape and mode follow each other.
#include "vexa/vexa.hpp"
#include <cstdio>
#include <cstring>
#include <fftw3.h>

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

// An array from FFTW's allocator, aligned as its plans want.
struct FftwArray {
    float* p = nullptr;
    size_t n = 0;
    FftwArray() = default;
    FftwArray(const FftwArray&) = delete;
    FftwArray& operator=(const FftwArray&) = delete;
    ~FftwArray() { fftwf_free(p); }
    float* get(size_t count) {
        if (count != n) {
            fftwf_free(p);
            p = nullptr;
            n = 0;
            p = static_cast<float*>(fftwf_malloc(sizeof(float) * (count ? count : 1)));
            if (!p) RAISE("out of memory (?) trying to get %ld bytes", long(sizeof(float) * count));
            n = count;
        }
        return p;
    }
};

}  // namespace

struct GridFFT : FObject {
    fftwf_plan plan = nullptr;
    Dim lastdim;
    bool haslastdim = false;
    long lastchans = 0;
    int32 sign = -1;  // FFTW_FORWARD, or +1: FFTW_BACKWARD
    int32 skip = 0;   // 1: along the columns of each row
    bool real = false;
    bool lastreal = false;
    // The mode the plan was made for: receivers of the output may set the
    // attributes while a transform is under way.
    int32 plansign = -1, planskip = 0;
    // Private copies: FFTW's planner and its complex-to-real transform write
    // their input, which may be the sender's own grid.
    FftwArray in_buf, out_buf;

    ~GridFFT() { discard(); }
    void discard() {
        if (plan) fftwf_destroy_plan(plan);
        plan = nullptr;
    }
    void _0_sign(int32 s) {
        if (s != -1 && s != 1) RAISE("sign should be -1 or +1");
        sign = s;
        discard();
    }
    void _0_skip(int32 s) {
        if (s != 0 && s != 1) RAISE("skip should be 0 or 1");
        skip = s;
        discard();
    }
    template <class T> void grin_0(GridInlet& in, long n, T* data);
    void check_shape(const Dim& d) const;
    void transform(const Dim& d, const float32* data);
};

void GridFFT::check_shape(const Dim& d) const {
    if (real && sign == -1) {
        if (d.n != 2 && d.n != 3) RAISE("expecting 2 or 3 dimensions: rows,columns,channels?");
        return;
    }
    if (d.n != 3 && d.n != 4) RAISE("expecting 3 or 4 dimensions: rows,columns,channels?,complex");
    if (d[d.n - 1] != 2) RAISE("expecting Dim(...,2): real,imaginary (got %d)", d[d.n - 1]);
}

static fftwf_plan make_plan(bool real, int sign, int skip, int rows, int cols, int chans, float* in, float* out) {
    int n2[2] = {rows, cols};
    auto* cin = reinterpret_cast<fftwf_complex*>(in);
    auto* cout = reinterpret_cast<fftwf_complex*>(out);
    if (!real && !skip)
        return fftwf_plan_many_dft(2, n2, chans, cin, nullptr, chans, 1, cout, nullptr, chans, 1, sign, FFTW_MEASURE);
    if (!real)  // run row by row: the rows after the first need not be aligned
        return fftwf_plan_many_dft(1, n2 + 1, chans, cin, nullptr, chans, 1, cout, nullptr, chans, 1, sign,
                                   FFTW_MEASURE | FFTW_UNALIGNED);
    if (sign == -1)
        return fftwf_plan_many_dft_r2c(2, n2, chans, in, n2, chans, 1, cout, n2, chans, 1, FFTW_MEASURE);
    return fftwf_plan_many_dft_c2r(2, n2, chans, cin, n2, chans, 1, out, n2, chans, 1, FFTW_MEASURE);
}

void GridFFT::transform(const Dim& d, const float32* data) {
    const bool real = this->real;
    const int32 sign = this->sign, skip = this->skip;
    if (skip && real) RAISE("can't do 1-D FFT in real mode, sorry");
    check_shape(d);  // the mode may have changed since the grid began
    bool forward_real = real && sign == -1;
    Dim od = d;
    if (forward_real) {
        int32 v[Dim::MAX_DIM];
        std::copy(d.v, d.v + d.n, v);
        v[d.n] = 2;
        od = Dim(d.n + 1, v);
    }
    if (real && sign == 1) od = Dim(d.n - 1, d.v);
    int rows = d[0], cols = d[1];
    int chans = d.n == (forward_real ? 3 : 4) ? d[2] : 1;
    long in_count = long(d.prod()), out_count = long(od.prod());

    go = new GridOut(this, 0, od, float32_e);
    try {
        float* in = in_buf.get(size_t(in_count));
        float* out = out_buf.get(size_t(out_count));
        alignment_warning(this, 71, "data", data);
        alignment_warning(this, 72, "tada", out);
        if (plan && (!haslastdim || d != lastdim || chans != lastchans || real != lastreal || sign != plansign ||
                     skip != planskip))
            discard();
        if (!plan) {
            haslastdim = false;
            plan = make_plan(real, sign, skip, rows, cols, chans, in, out);  // writes both arrays while it measures
            if (!plan) RAISE("FFTW has no plan for %s", d.to_s().c_str());
            plansign = sign;
            planskip = skip;
        }
        std::memcpy(in, data, sizeof(float) * size_t(in_count));
        auto* cin = reinterpret_cast<fftwf_complex*>(in);
        auto* cout = reinterpret_cast<fftwf_complex*>(out);
        if (!real && !skip) fftwf_execute_dft(plan, cin, cout);
        else if (!real) {
            long row = long(cols) * chans;
            for (int r = 0; r < rows; r++) fftwf_execute_dft(plan, cin + r * row, cout + r * row);
        } else if (sign == -1) {
            fftwf_execute_dft_r2c(plan, in, cout);
            // the columns FFTW leaves out mirror the ones it wrote
            for (long r = 0; r < rows; r++)
                for (long c = cols / 2 + 1; c < cols; c++)
                    for (long k = 0; k < chans; k++) {
                        const float* m = out + 2 * ((((rows - r) % rows) * cols + (cols - c)) * chans + k);
                        float* o = out + 2 * ((r * cols + c) * chans + k);
                        o[0] = m[0];
                        o[1] = -m[1];
                    }
        } else fftwf_execute_dft_c2r(plan, cin, out);
    } catch (...) {
        if (go) go->abort();
        throw;
    }
    lastdim = d;
    lastchans = chans;
    lastreal = real;
    haslastdim = true;
    // the receivers may set this object's attributes while it sends
    go->send(out_count, out_buf.p);
}

template <class T> void GridFFT::grin_0(GridInlet& in, long n, T* data) {
    if (n == -1) {
        check_shape(in.dim);
        in.set_chunk(0);
    } else if (n > 0) {
        Dim d = in.dim;  // what the output sets off may reuse the inlet
        transform(d, data);
    }
}

VX_CLASS(GridFFT) {
    VX_GRID_INLET(0, float32);
    c.attr<&GridFFT::real>("real");
    c.attr<&GridFFT::sign>("sign");
    c.attr<&GridFFT::skip>("skip");
    c.method<&GridFFT::_0_sign>(0, "sign");
    c.method<&GridFFT::_0_skip>(0, "skip");
    c.install("#fft", 1, 1);
}

void startup_fftw() { fclass_install(&ciGridFFT, &ciFObject); }
