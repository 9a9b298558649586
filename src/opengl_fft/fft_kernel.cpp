#include "opengl_fft/fft_kernel.hpp"
#include <algorithm>
#include <cstring>

namespace vexa {
float* FftwArray::get(size_t count) {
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

void FftKernel::discard() {
    if (plan) fftwf_destroy_plan(plan);
    plan = nullptr;
}

void FftKernel::check_shape(const FftMode& m, const Dim& d) {
    if (m.real && m.sign == -1) {
        if (d.n != 2 && d.n != 3) RAISE("expecting 2 or 3 dimensions: rows,columns,channels?");
        return;
    }
    if (d.n != 3 && d.n != 4) RAISE("expecting 3 or 4 dimensions: rows,columns,channels?,complex");
    if (d[d.n - 1] != 2) RAISE("expecting Dim(...,2): real,imaginary (got %d)", d[d.n - 1]);
}

long FftKernel::channels(const FftMode& m, const Dim& d) { return d.n == (m.real && m.sign == -1 ? 3 : 4) ? d[2] : 1; }

Dim FftKernel::output_dim(const FftMode& m, const Dim& d) {
    if (!m.real) return d;
    if (m.sign == 1) return Dim(d.n - 1, d.v);
    int32 v[Dim::MAX_DIM];
    std::copy(d.v, d.v + d.n, v);
    v[d.n] = 2;
    return Dim(d.n + 1, v);
}

// The largest prime factor of n.
static long largest_prime_factor(long n) {
    long r = 1;
    for (long p = 2; p * p <= n; p++)
        while (n % p == 0) {
            r = p;
            n /= p;
        }
    return n > 1 ? std::max(r, n) : r;
}

// How long FFTW may measure for one plan, in seconds. It checks the limit
// between the candidates it times, so a plan may take somewhat longer.
const double measure_time_limit = 0.5;

// Measured plans are fastest but timing the candidates takes long: for a
// length with a large prime factor FFTW builds its plan from sub-plans of
// other lengths (Rader, Bluestein) and times them all, minutes for a single
// row of a few million. Those get an estimated plan, which gives the same
// transform to rounding; the others are measured within a time limit.
static unsigned plan_flags(const FftMode& m, int rows, int cols) {
    const long small_prime = 16;
    long p = largest_prime_factor(cols);
    if (!m.skip || m.real) p = std::max(p, largest_prime_factor(rows));  // real transforms are 2-D
    return p > small_prime ? FFTW_ESTIMATE : FFTW_MEASURE;
}

static fftwf_plan make_plan(const FftMode& m, int rows, int cols, int chans, float* in, float* out,
                            unsigned flags) {
    int n2[2] = {rows, cols};
    auto* cin = reinterpret_cast<fftwf_complex*>(in);
    auto* cout = reinterpret_cast<fftwf_complex*>(out);
    if (!m.real && !m.skip)
        return fftwf_plan_many_dft(2, n2, chans, cin, nullptr, chans, 1, cout, nullptr, chans, 1, m.sign, flags);
    if (!m.real)  // run row by row: the rows after the first need not be aligned
        return fftwf_plan_many_dft(1, n2 + 1, chans, cin, nullptr, chans, 1, cout, nullptr, chans, 1, m.sign,
                                   flags | FFTW_UNALIGNED);
    if (m.sign == -1)
        return fftwf_plan_many_dft_r2c(2, n2, chans, in, n2, chans, 1, cout, n2, chans, 1, flags);
    return fftwf_plan_many_dft_c2r(2, n2, chans, cin, n2, chans, 1, out, n2, chans, 1, flags);
}

static fftwf_plan make_plan(const FftMode& m, int rows, int cols, int chans, float* in, float* out) {
    const unsigned flags = plan_flags(m, rows, cols);
    // The limit is FFTW's global setting: set for these plans only.
    fftwf_set_timelimit(measure_time_limit);
    fftwf_plan plan = make_plan(m, rows, cols, chans, in, out, flags);
    fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
    return plan;
}

float* FftKernel::prepare(const FftMode& m, const Dim& d) {
    long chans = channels(m, d);
    float* in = in_buf.get(size_t(d.prod()));
    float* out = out_buf.get(size_t(output_dim(m, d).prod()));
    if (plan && (!haslastdim || d != lastdim || chans != lastchans || m.real != lastreal || m.sign != lastsign ||
                 m.skip != lastskip))
        discard();
    if (!plan) {
        haslastdim = false;
        plan = make_plan(m, d[0], d[1], int(chans), in, out);  // writes both arrays while it measures
        if (!plan) RAISE("FFTW has no plan for %s", d.to_s().c_str());
        lastdim = d;
        lastchans = chans;
        lastreal = m.real;
        lastsign = m.sign;
        lastskip = m.skip;
        haslastdim = true;
    }
    return out;
}

void FftKernel::execute(const FftMode& m, const Dim& d, const float32* data) {
    long rows = d[0], cols = d[1], chans = channels(m, d);
    float* in = in_buf.p;
    float* out = out_buf.p;
    std::memcpy(in, data, sizeof(float) * size_t(d.prod()));
    auto* cin = reinterpret_cast<fftwf_complex*>(in);
    auto* cout = reinterpret_cast<fftwf_complex*>(out);
    if (!m.real && !m.skip) {
        fftwf_execute_dft(plan, cin, cout);
    } else if (!m.real) {
        long row = cols * chans;
        for (long r = 0; r < rows; r++) fftwf_execute_dft(plan, cin + r * row, cout + r * row);
    } else if (m.sign == 1) {
        fftwf_execute_dft_c2r(plan, cin, out);
    } else {
        fftwf_execute_dft_r2c(plan, in, cout);
        // the columns FFTW leaves out mirror the ones it wrote
        for (long r = 0; r < rows; r++) {
            const float* mirror_row = out + 2 * ((rows - r) % rows) * cols * chans;
            float* o = out + 2 * (r * cols + cols / 2 + 1) * chans;
            for (long c = cols / 2 + 1; c < cols; c++) {
                const float* mc = mirror_row + 2 * (cols - c) * chans;
                for (long k = 0; k < 2 * chans; k += 2, o += 2) {
                    o[0] = mc[k];
                    o[1] = -mc[k + 1];
                }
            }
        }
    }
}
}  // namespace vexa
