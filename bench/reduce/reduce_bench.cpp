// Fold and scan of every reducible operator and type, against the plain double
// loop with the same element function, on the shapes pictures give: rows of 1 to
// 4 channels, a few odd widths, and whole picture rows; 2 rows and 480 rows.
// "loops" runs the kernel the registry installed (what "#fold" and "#scan"
// call), "naive" the double loop compiled here.
// Names: fold/OP/TYPE/loops or fold/OP/TYPE/naive (scan likewise), args an/n.
//   reduce_bench --benchmark_filter='fold/\+/uint8/'
#include "numop/functors.hpp"
#include "vexa/numop.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace vexa {

namespace {

template <class F, class T>
__attribute__((noinline)) void naive_fold(long an, long n, T* as, const T* bs) {
    for (long i = 0; i < n; i++)
        for (long j = 0; j < an; j++) as[j] = F::f(as[j], bs[i * an + j]);
}

template <class F, class T>
__attribute__((noinline)) void naive_scan(long an, long n, const T* as, T* bs) {
    for (long i = 0; i < n; i++)
        for (long j = 0; j < an; j++) bs[i * an + j] = F::f(i ? bs[(i - 1) * an + j] : as[j], bs[i * an + j]);
}

// Operands that keep every rule busy: no zero divisors, no runs to 0 or to a
// limit within a few rows.
template <class T>
T operand(long i) {
    return T(1 + (i * 7919) % 97);
}
template <>
float32 operand<float32>(long i) {
    return 0.75f + float32((i * 7919) % 97) / 194.0f;
}
template <class T>
T pair_or_number(long i) {
    return operand<T>(i);
}
template <>
std::complex<uint8> pair_or_number<std::complex<uint8>>(long i) { return {operand<uint8>(i), operand<uint8>(i + 1)}; }
template <>
std::complex<int16> pair_or_number<std::complex<int16>>(long i) { return {operand<int16>(i), operand<int16>(i + 1)}; }
template <>
std::complex<int32> pair_or_number<std::complex<int32>>(long i) { return {operand<int32>(i), operand<int32>(i + 1)}; }
template <>
std::complex<float32> pair_or_number<std::complex<float32>>(long i) {
    return {operand<float32>(i), operand<float32>(i + 1)};
}

enum Kind { fold_loops, fold_naive, scan_loops, scan_naive };

// The installed record of the operator for the number type of T; pair
// operators keep theirs in the record of the parts' type, counting pairs.
template <class T>
struct Parts {
    typedef T type;
};
template <class U>
struct Parts<std::complex<U>> {
    typedef U type;
};

template <class T>
const Numop2::On<typename Parts<T>::type>& installed(const char* name) {
    typedef typename Parts<T>::type U;
    static bool started = (startup_numop2(), true);
    (void)started;
    return static_cast<const Numop2*>(numop_find(name))->on(U());
}

template <class F, class T, Kind kind>
void run(benchmark::State& state, const char* op) {
    typedef typename Parts<T>::type U;
    const Numop2::On<U>& rec = installed<T>(op);
    const long an = state.range(0), n = state.range(1);
    std::vector<T> as(an), bs(an * n), rows(an * n);
    for (long i = 0; i < an; i++) as[i] = pair_or_number<T>(i);
    for (long i = 0; i < an * n; i++) rows[i] = bs[i] = pair_or_number<T>(i + 3);
    const std::vector<T> seed = as;
    for (auto _ : state) {
        // Each pass starts from the same numbers, so that repeated products do
        // not drift into denormals or infinities; the copy is timed for both
        // contenders alike.
        switch (kind) {
        case fold_loops:
            std::copy(seed.begin(), seed.end(), as.begin());
            rec.fold(an, n, reinterpret_cast<U*>(as.data()), reinterpret_cast<const U*>(bs.data()));
            break;
        case fold_naive:
            std::copy(seed.begin(), seed.end(), as.begin());
            naive_fold<F, T>(an, n, as.data(), bs.data());
            break;
        case scan_loops:
            std::copy(rows.begin(), rows.end(), bs.begin());
            rec.scan(an, n, reinterpret_cast<const U*>(as.data()), reinterpret_cast<U*>(bs.data()));
            break;
        case scan_naive:
            std::copy(rows.begin(), rows.end(), bs.begin());
            naive_scan<F, T>(an, n, as.data(), bs.data());
            break;
        }
        benchmark::DoNotOptimize(as.data());
        benchmark::DoNotOptimize(bs.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * an * n);
}

template <class F, class T>
void add(const char* op, const char* type) {
    static const char* kind_names[] = {"fold/%s/%s/loops", "fold/%s/%s/naive", "scan/%s/%s/loops",
                                       "scan/%s/%s/naive"};
    void (*fns[])(benchmark::State&, const char*) = {run<F, T, fold_loops>, run<F, T, fold_naive>,
                                                     run<F, T, scan_loops>, run<F, T, scan_naive>};
    for (int k = 0; k < 4; k++) {
        char name[128];
        snprintf(name, sizeof name, kind_names[k], op, type);
        benchmark::RegisterBenchmark(name, fns[k], op)->ArgsProduct({{1, 2, 3, 4, 5, 8, 1920}, {2, 480}});
    }
}

template <template <class> class F>
void add_int(const char* op) {
    add<F<uint8>, uint8>(op, "uint8");
    add<F<int16>, int16>(op, "int16");
    add<F<int32>, int32>(op, "int32");
}
template <template <class> class F>
void add_all(const char* op) {
    add_int<F>(op);
    add<F<float32>, float32>(op, "float32");
}
template <template <class> class F>
void add_pairs(const char* op) {
    add<F<std::complex<uint8>>, std::complex<uint8>>(op, "uint8");
    add<F<std::complex<int16>>, std::complex<int16>>(op, "int16");
    add<F<std::complex<int32>>, std::complex<int32>>(op, "int32");
    add<F<std::complex<float32>>, std::complex<float32>>(op, "float32");
}

const int registered = [] {
    add_all<Yignore>("ignore");
    add_all<Yput>("put");
    add_all<Yadd>("+");
    add_all<Ysub>("-");
    add_all<Ybus>("inv+");
    add_all<Ymul>("*");
    add_int<Ymulshr8>("*>>8");
    add_all<Ydiv>("/");
    add_int<Ydiv2>("div");
    add_all<Yvid>("inv*");
    add_int<Yvid2>("swapdiv");
    add_all<Ymod>("%");
    add_all<Ydom>("swap%");
    add_all<Yrem>("rem");
    add_all<Ymer>("swaprem");
    add_int<Ygcd>("gcd");
    add_int<Ygcd2>("gcd2");
    add_int<Ylcm>("lcm");
    add_all<Yor>("|");
    add_all<Yxor>("^");
    add_all<Yand>("&");
    add_all<Ymin>("min");
    add_all<Ymax>("max");
    add_all<Yclipadd>("clip+");
    add_all<Yclipsub>("clip-");
    add_all<Yavg>("avg");
    add_all<Yhypot>("hypot");
    add_pairs<Ycx_mul>("C.*");
    add_pairs<Ycx_mulconj>("C.*conj");
    add_pairs<Ycx_div>("C./");
    add_pairs<Ycx_divconj>("C./conj");
    add_pairs<Ycx_vid>("C.inv*");
    add_pairs<Ycx_sqsub>("C.sq-");
    add_pairs<Ycx_abssub>("C.abs-");
    return 0;
}();

}  // namespace
}  // namespace vexa
