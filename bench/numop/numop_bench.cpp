// Map and zip of every operator and type through the registered records,
// against a plain loop over the same element function, and memcpy of the same
// bytes, at a packet's size (4096) and a picture's (921600 = 640x480x3).
// Each iteration of a loop over values whose cost depends on them starts from
// the same pristine input, on both sides: applied again and again in place,
// quotients and remainders collapse the data to zeros and exponentials run it
// to infinities, and the two sides would time different data after different
// numbers of iterations. The cheap operators, whose cost does not depend on the
// values, run in place so that they can be compared with memcpy alone. The
// out-of-place loops (map_to, zip_to) never change their input; they run on
// every vector width this processor has (kind@width), the others on the
// widest.
// Denormals are flushed so that values drifting through them do not swamp the
// comparison.
#include "numop/registry.hpp"
#include <benchmark/benchmark.h>
#include <xmmintrin.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vexa {

namespace {

// Both sizes are even, so the pair benchmarks can halve them without losing a number.
const long sizes[] = {4096, 921600};

// Draws whole numbers from -50 to 149; in uint8 the negative ones wrap, -50 becoming 206. Zero is
// in the range, so a right operand can be zero. The fixed seed gives an operator and its plain
// loop identical data, and repeats it from run to run.
template <class T> std::vector<T> random_data(long n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<T> v(n);
    for (auto& x : v) x = T(int(gen() % 200) - 50);
    return v;
}

const char* type_name(NumberTypeE e) { return number_type_table[e].name; }

// Builds names such as "map/+/<type>/4096", which a benchmark filter can match. The count n is in
// numbers, not pairs, so that pair operators line up with the others and with memcpy.
std::string label(const char* kind, const char* op, NumberTypeE t, long n) {
    return std::string(kind) + "/" + op + "/" + type_name(t) + "/" + std::to_string(n);
}

// The lambda runs long after this function has returned, so it takes n by value and makes its
// buffers itself; they exist only while this benchmark runs.
template <class T> void memcpy_bench(long n) {
    benchmark::RegisterBenchmark(label("memcpy", "-", NumberTypeOf<T>::e, n).c_str(), [n](benchmark::State& st) {
        std::vector<T> a = random_data<T>(n, 1), b = random_data<T>(n, 2);
        for (auto _ : st) {
            std::memcpy(a.data(), b.data(), n * sizeof(T));
            benchmark::ClobberMemory();
        }
        st.SetItemsProcessed(st.iterations() * n);
    });
}

// Tells whether register_pair may skip restoring the input before each iteration. The match is on
// the whole name, so "&&" or "unary-" does not count as "&" or "-". An operator whose cost depends
// on its values must stay out of this list, or its timing would drift as the data changes.
bool runs_in_place(const std::string& op) {
    for (const char* s : {"ignore", "put", "+", "-", "inv+", "*", "&", "|", "^", "min", "max"})
        if (op == s) return true;
    return false;
}

// Indexed by the width number that register_to counts through, so the order here must follow the
// levels of vexa_numop.
const char* const width_names[] = {"sse2", "avx2", "avx512"};

// E: element type of the buffers; counts are elements of `size` numbers. run
// gets two inputs and a third buffer to write; width < 0 is the widest.
template <class E, class Ref, class Op>
void register_pair(const char* kind, const char* name, long n, int size, Op run_op, Ref run_ref,
                   bool out_of_place = false, int width = -1) {
    // Out-of-place loops write only to the third buffer, so their input needs no restoring,
    // whatever the operator.
    bool in_place = out_of_place || runs_in_place(name);
    // Wraps either loop in the same harness, so the operator and its reference get the same seeds,
    // the same restoring copy and the same item count. Everything is captured by value because the
    // benchmark runs after register_pair has returned.
    auto make = [=](auto run) {
        return [=](benchmark::State& st) {
            // The level is a global that other benchmarks also set, so it is set when the
            // benchmark runs; setting it at registration would leave just the last value for all
            // of them.
            vexa_numop::isa_level = width < 0 ? vexa_numop::isa_best() : width;
            const std::vector<E> pristine = random_data<E>(n * size, 3);
            std::vector<E> a = pristine, b = random_data<E>(n * size, 4), out(n * size);
            for (auto _ : st) {
                // This copy is inside the timed loop, so for the costlier operators both sides
                // include the time of one memcpy of the input.
                if (!in_place) std::memcpy(a.data(), pristine.data(), n * size * sizeof(E));
                run(n, a.data(), b.data(), out.data());
                benchmark::ClobberMemory();
            }
            // Counts numbers rather than elements: 2048 pairs of size 2 count as 4096 items, the
            // same as 4096 single numbers.
            st.SetItemsProcessed(st.iterations() * n * size);
        };
    };
    NumberTypeE t = NumberTypeOf<E>::e;
    std::string k = kind;
    if (width >= 0) k += std::string("@") + width_names[width];
    benchmark::RegisterBenchmark(label(k.c_str(), name, t, n * size).c_str(), make(run_op));
    // The plain loop does not depend on the width asked for, so it is registered once: with the
    // default width of -1, or with level 0 when register_to goes through the widths. Levels 1 and
    // 2 add only their own "@" entry.
    if (width <= 0)
        benchmark::RegisterBenchmark(label((std::string("plain_") + kind).c_str(), name, t, n * size).c_str(),
                                     make(run_ref));
}

// The out-of-place loops of a binary operator on T, on every width.
template <template <class> class Fn, class T> void register_to(const char* name, const Numop2::On<T>* r, long n) {
    // Stopping at isa_best() keeps widths this processor cannot run from being registered at all.
    for (int w = vexa_numop::isa_sse2; w <= vexa_numop::isa_best(); w++) {
        register_pair<T>(
            "map_to", name, n, 1, [r](long n, T* as, T* bs, T* out) { r->map_to(n, as, bs[0], out); },
            [](long n, T* as, T* bs, T* out) {
                // Copied to a local because as, bs and out share a type: a write to out[i] might
                // otherwise change bs[0], forcing a reload on each pass.
                T b = bs[0];
                for (long i = 0; i < n; i++) out[i] = Fn<T>::f(as[i], b);
            },
            true, w);
        register_pair<T>(
            "zip_to", name, n, 1, [r](long n, T* as, T* bs, T* out) { r->zip_to(n, as, bs, out); },
            [](long n, T* as, T* bs, T* out) {
                for (long i = 0; i < n; i++) out[i] = Fn<T>::f(as[i], bs[i]);
            },
            true, w);
    }
}

// Registers map, zip, map_to and zip_to of one binary operator at both sizes. Fn is the element
// function for the plain loops, while name finds the record being measured, so the two must mean
// the same operation. The name has to be registered as a binary operator beforehand, since the
// pointer is used directly.
template <template <class> class Fn, int Types> void bench2(const char* name) {
    Numop2* op = dynamic_cast<Numop2*>(numop_find(name));
    auto one = [&](auto dummy) {
        typedef decltype(dummy) T;
        // With if constexpr, Fn<T> is not instantiated for types outside the mask, so an
        // integer-only function need not compile for float32.
        if constexpr ((Types & vexa_numop::type_bit<T>()) != 0) {
            const Numop2::On<T>* r = &op->on(T());
            for (long n : sizes) {
                register_pair<T>("map", name, n, 1, [r](long n, T* as, T* bs, T*) { r->map(n, as, bs[0]); },
                                 [](long n, T* as, T* bs, T*) {
                                     T b = bs[0];
                                     for (long i = 0; i < n; i++) as[i] = Fn<T>::f(as[i], b);
                                 });
                register_pair<T>("zip", name, n, 1, [r](long n, T* as, T* bs, T*) { r->zip(n, as, bs); },
                                 [](long n, T* as, T* bs, T*) {
                                     for (long i = 0; i < n; i++) as[i] = Fn<T>::f(as[i], bs[i]);
                                 });
                register_to<Fn, T>(name, r, n);
            }
        }
    };
    // The argument's value is unused; it only carries the type into the generic lambda.
    one(uint8());
    one(int16());
    one(int32());
    one(float32());
}

// As bench2, for operators whose element is two adjacent numbers. The record is still looked up by
// the type of a single number, but its counts are in pairs: 4096 numbers are passed as 2048. No
// out-of-place loops are registered here.
template <template <class> class Fn> void bench2_pairs(const char* name) {
    Numop2* op = dynamic_cast<Numop2*>(numop_find(name));
    auto one = [&](auto dummy) {
        typedef decltype(dummy) U;
        typedef std::complex<U> C;
        const Numop2::On<U>* r = &op->on(U());
        for (long n : sizes) {
            long pairs = n / 2;
            register_pair<U>("map", name, pairs, 2, [r](long n, U* as, U* bs, U*) { r->map(n, as, bs[0]); },
                             [](long n, U* as, U* bs, U*) {
                                 // Views the flat buffer as pairs, as[0] and as[1] forming a[0],
                                 // so the loop bound n counts pairs here too.
                                 C* a = reinterpret_cast<C*>(as);
                                 // map is handed a single number, so the plain loop makes its
                                 // right operand from that number and a zero second part.
                                 C b(bs[0], 0);
                                 for (long i = 0; i < n; i++) a[i] = Fn<C>::f(a[i], b);
                             });
            register_pair<U>("zip", name, pairs, 2, [r](long n, U* as, U* bs, U*) { r->zip(n, as, bs); },
                             [](long n, U* as, U* bs, U*) {
                                 C* a = reinterpret_cast<C*>(as);
                                 const C* b = reinterpret_cast<const C*>(bs);
                                 for (long i = 0; i < n; i++) a[i] = Fn<C>::f(a[i], b[i]);
                             });
        }
    };
    one(uint8());
    one(int16());
    one(int32());
    one(float32());
}

// The unary counterpart of bench2. The second input and the output buffer go unused, but the
// lambdas accept them because register_pair calls everything with the same four arguments. No
// unary name is in the in-place list, so the input is restored before each iteration.
template <template <class> class Fn, int Types> void bench1(const char* name) {
    Numop1* op = dynamic_cast<Numop1*>(numop_find(name));
    auto one = [&](auto dummy) {
        typedef decltype(dummy) T;
        if constexpr ((Types & vexa_numop::type_bit<T>()) != 0) {
            const Numop1::On<T>* r = &op->on(T());
            for (long n : sizes)
                register_pair<T>("map", name, n, 1, [r](long n, T* as, T*, T*) { r->map(n, as); },
                                 [](long n, T* as, T*, T*) {
                                     for (long i = 0; i < n; i++) as[i] = Fn<T>::f(as[i]);
                                 });
        }
    };
    one(uint8());
    one(int16());
    one(int32());
    one(float32());
}

// Takes the float32 record alone, unlike bench2_pairs, which goes through four element types.
template <template <class> class Fn> void bench1_pairs(const char* name) {
    const Numop1::On<float32>* r = &dynamic_cast<Numop1*>(numop_find(name))->on(float32());
    for (long n : sizes)
        register_pair<float32>("map", name, n / 2, 2, [r](long n, float32* as, float32*, float32*) { r->map(n, as); },
                               [](long n, float32* as, float32*, float32*) {
                                   typedef std::complex<float32> C;
                                   C* a = reinterpret_cast<C*>(as);
                                   for (long i = 0; i < n; i++) a[i] = Fn<C>::f(a[i]);
                               });
}

void register_all() {
    // Bit 0x8000 flushes denormal results and 0x0040 treats denormal inputs as zero. The register
    // belongs to the thread, so this has to run on the thread that later runs the benchmarks.
    _mm_setcsr(_mm_getcsr() | 0x8040);  // flush denormals to zero
    // Both startups must come before the bench calls below, which look operators up by name and
    // keep pointers to their records.
    startup_numop2();
    startup_numop1();
    for (long n : sizes) {
        memcpy_bench<uint8>(n);
        memcpy_bench<int16>(n);
        memcpy_bench<int32>(n);
        memcpy_bench<float32>(n);
    }
    bench2<Yignore, all4>("ignore");
    bench2<Yput, all4>("put");
    bench2<Yadd, all4>("+");
    bench2<Ysub, all4>("-");
    bench2<Ybus, all4>("inv+");
    bench2<Ymul, all4>("*");
    bench2<Ymulshr8, ints>("*>>8");
    bench2<Ydiv, all4>("/");
    bench2<Ydiv2, ints>("div");
    bench2<Yvid, all4>("inv*");
    bench2<Yvid2, ints>("swapdiv");
    bench2<Ymod, all4>("%");
    bench2<Ydom, all4>("swap%");
    bench2<Yrem, all4>("rem");
    bench2<Ymer, all4>("swaprem");
    bench2<Ygcd, ints>("gcd");
    bench2<Ygcd2, ints>("gcd2");
    bench2<Ylcm, ints>("lcm");
    bench2<Yor, all4>("|");
    bench2<Yxor, all4>("^");
    bench2<Yand, all4>("&");
    bench2<Yshl, all4>("<<");
    bench2<Yshr, all4>(">>");
    bench2<Ysc_and, all4>("&&");
    bench2<Ysc_or, all4>("||");
    bench2<Ymin, all4>("min");
    bench2<Ymax, all4>("max");
    bench2<Yeq, all4>("==");
    bench2<Yne, all4>("!=");
    bench2<Ygt, all4>(">");
    bench2<Yle, all4>("<=");
    bench2<Ylt, all4>("<");
    bench2<Yge, all4>(">=");
    bench2<Ycmp, all4>("cmp");
    bench2<Ysinmul, all4>("sin*");
    bench2<Ycosmul, all4>("cos*");
    bench2<Yatan2cd, all4>("atan2cd");
    bench2<Ytanhmul, all4>("tanh*");
    bench2<Ygamma, all4>("gamma");
    bench2<Ypow, all4>("**");
    // "**" and "pow" are looked up as separate names but share one reference function, as do "log"
    // and "ln", and "C.log" and "C.ln".
    bench2<Ypow, all4>("pow");
    bench2<Yclipadd, all4>("clip+");
    bench2<Yclipsub, all4>("clip-");
    bench2<Yabssub, all4>("abs-");
    bench2<Ysqsub, all4>("sq-");
    bench2<Yavg, all4>("avg");
    bench2<Yhypot, all4>("hypot");
    bench2<Yrol, ints>("rol");
    bench2<Yror, ints>("ror");
    bench2<Yatan2, float_only>("atan2");
    bench2<Ylogmul, all4>("log*");
    bench2<Ydivexp, all4>("/exp");
    bench2<Yldexp, all4>("ldexp");
    bench2_pairs<Ycx_mul>("C.*");
    bench2_pairs<Ycx_mulconj>("C.*conj");
    bench2_pairs<Ycx_div>("C./");
    bench2_pairs<Ycx_divconj>("C./conj");
    bench2_pairs<Ycx_vid>("C.inv*");
    bench2_pairs<Ycx_sqsub>("C.sq-");
    bench2_pairs<Ycx_abssub>("C.abs-");
    bench2_pairs<Yc2p>("c2p");
    bench2_pairs<Yp2c>("p2c");
    bench1<Ysqrt, all4>("sqrt");
    bench1<Yrand, all4>("rand");
    bench1<Ysin, float_only>("sin");
    bench1<Ycos, float_only>("cos");
    bench1<Ytan, float_only>("tan");
    bench1<Ysinh, float_only>("sinh");
    bench1<Ycosh, float_only>("cosh");
    bench1<Ytanh, float_only>("tanh");
    bench1<Yexp, float_only>("exp");
    bench1<Ylog, float_only>("log");
    bench1<Ylog, float_only>("ln");
    bench1<Yweight, ints>("weight");
    bench1<Yunary_minus, all4>("unary-");
    bench1<Yunary_plus, all4>("unary+");
    bench1<Ylogic_not, all4>("!");
    bench1<Ynot, all4>("~");
    bench1<Yabs, all4>("abs");
    bench1<Yerf, float_only>("erf");
    bench1<Yerfc, float_only>("erfc");
    bench1<Ycbrt, float_only>("cbrt");
    bench1<Yexpm1, float_only>("expm1");
    bench1<Ylog1p, float_only>("log1p");
    bench1<Yfloor, float_only>("floor");
    bench1<Yceil, float_only>("ceil");
    bench1<Ylog10, all4>("log10");
    bench1<Ylog2, all4>("log2");
    bench1<Yasin, all4>("asin");
    bench1<Yacos, all4>("acos");
    bench1<Yatan, all4>("atan");
    bench1<Yasinh, all4>("asinh");
    bench1<Yacosh, all4>("acosh");
    bench1<Yatanh, all4>("atanh");
    bench1_pairs<Ycx_sin>("C.sin");
    bench1_pairs<Ycx_cos>("C.cos");
    bench1_pairs<Ycx_tanh>("C.tanh");
    bench1_pairs<Ycx_exp>("C.exp");
    bench1_pairs<Ycx_log>("C.log");
    bench1_pairs<Ycx_log>("C.ln");
    bench1_pairs<Ycx_log10>("C.log10");
    bench1_pairs<Ycx_log2>("C.log2");
}

}  // namespace
}  // namespace vexa

// The registry is filled here rather than at static initialisation, which may
// run before the operator tables of the library are built.
int main(int argc, char** argv) {
    // Registration has to precede RunSpecifiedBenchmarks, which runs only what is registered by
    // then. The command line is read in between, so its filter applies to these names.
    vexa::register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
