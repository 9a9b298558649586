/* The fft row's peer: a 512x512 complex forward transform by the FFTW plan
   #fft makes (FFTW_MEASURE, out of place), with the copy of the input into
   the plan's buffer that each of its frames does too. */
#include <fftw3.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(void) {
    enum { rows = 512, cols = 512, frames = 200 };
    const size_t n = (size_t)rows * cols * 2;
    float* data = fftwf_malloc(n * sizeof(float));
    float* in = fftwf_malloc(n * sizeof(float));
    float* out = fftwf_malloc(n * sizeof(float));
    int dims[2] = {rows, cols};
    fftwf_plan plan = fftwf_plan_many_dft(2, dims, 1, (fftwf_complex*)in, NULL, 1, 1, (fftwf_complex*)out, NULL,
                                          1, 1, FFTW_FORWARD, FFTW_MEASURE);
    for (size_t i = 0; i < n; i++) data[i] = (float)(1 + i % 5); /* as [#redim] repeats 1 2 3 4 5 */
    double t0 = 0;
    for (int f = -1; f < frames; f++) {
        if (f == 0) t0 = now_ms();
        memcpy(in, data, n * sizeof(float));
        fftwf_execute_dft(plan, (fftwf_complex*)in, (fftwf_complex*)out);
    }
    printf("fft-ms: %g\n", (now_ms() - t0) / frames);
    fftwf_destroy_plan(plan);
    return out[0] == -1.0f; /* keeps the result alive */
}
