// Every operator's registered loops against a plain loop calling the same
// element function, on every type it has, for every count from 0 to 17 and
// counts around whole 64-byte blocks of every element size, over
// random data mixed with each type's extremes, 0, -0, NaN and infinities, in
// place and out of place (into a buffer whose tail stays untouched), on every
// vector width this processor runs, each forced in turn. Each line below also
// pins the name to its functor, its types and its size.
#include "numop_support.hpp"
#include "support/widths.hpp"
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace vexa {

namespace {

// Short name for the float-only set, usable as the Types template argument in the tables below.
enum { F = float_only };

template <class T> std::vector<T> special_values() {
    // lowest() is used because min() of a floating-point type is its smallest positive normal
    // value, not its most negative one.
    typedef std::numeric_limits<T> L;
    std::vector<T> v = {L::lowest(), L::max(), T(0), T(1), T(2), T(3), T(7), T(8), T(100), T(255)};
    // std::is_signed also holds for float32, so floats get this group as well as the next one. For
    // them lowest() + 1 rounds back to lowest().
    if constexpr (std::is_signed<T>::value) {
        v.insert(v.end(), {T(-1), T(-2), T(-3), T(-7), T(-100), T(L::lowest() + 1), T(L::max() - 1)});
    }
    if constexpr (std::is_floating_point<T>::value) {
        v.insert(v.end(), {T(-0.0), L::quiet_NaN(), L::infinity(), -L::infinity(), T(0.5), T(-2.5),
                           T(1e30), L::denorm_min(), T(4500), T(-9000)});
    }
    return v;
}

// Source of the test values. The seed is fixed, so a failure comes back on the next run with the
// same standard library. One generator feeds all draws, so adding, removing or reordering a draw
// changes the values that follow it.
template <class T> struct Data {
    std::mt19937 gen{12345};
    std::vector<T> special = special_values<T>();
    T next() {
        // About one value in three is a special one; the rest depend on the type.
        if (gen() % 3 == 0) return special[gen() % special.size()];
        if constexpr (std::is_floating_point<T>::value) {
            switch (gen() % 3) {
            case 0: return T(std::uniform_real_distribution<double>(-300, 300)(gen));
            // Whole numbers from -20 to 20, so that equal operands, zeros and exact quotients turn
            // up often.
            case 1: return T(int(gen() % 41) - 20);
            default: {
                uint32 bits = gen();
                T x;
                // Any bit pattern may result, including NaNs, denormals and huge values. The copy
                // reads sizeof x bytes from a 32-bit word, so T must not be larger than four
                // bytes.
                std::memcpy(&x, &bits, sizeof x);
                return x;
            }
            }
        } else {
            // Half of the integers are small, -20 to 20. In uint8 the negative ones wrap, so -20
            // becomes 236. The other half are raw generator bits cut down to T.
            if (gen() % 2) return T(int32(gen() % 41) - 20);
            return T(gen());
        }
    }
    std::vector<T> vec(size_t n) {
        std::vector<T> v(n);
        for (auto& x : v) x = next();
        return v;
    }
};

const long guard = 5;  // elements after the count that no loop may touch

// 0 to 17, then around one, two and several blocks of 64 bytes for elements of
// 1, 2, 4 and 8 bytes.
const std::vector<long> counts = [] {
    std::vector<long> v;
    for (long n = 0; n <= 17; n++) v.push_back(n);
    // For int32 a 64-byte block holds 16 elements, so 31, 32 and 33 surround two blocks, and 1000
    // makes 62 blocks with 8 elements left over. For uint8 the same role falls to 63 to 65 and 127
    // to 129.
    for (long n : {31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 1000}) v.push_back(n);
    return v;
}();
const uint32 seed_for_rand = 99;

// body() once for every vector width this processor runs, that width forced.
template <class Body> void for_widths(Body body) {
    // Indexed by the number each_width passes, so the order here must match its numbering of the
    // widths.
    static const char* const names[] = {"sse2", "avx2", "avx512"};
    each_width([&](int w) {
        SCOPED_TRACE(names[w]);
        body();
    });
}

template <class T> void expect_same(const std::vector<T>& got, const std::vector<T>& want) {
    // The sizes must agree before the elements are indexed. A failed ASSERT leaves only this
    // function: the caller goes on to its next comparison, so one wrong loop can be reported for
    // many counts. The unary plus in the message prints uint8 as a number instead of a character.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++)
        ASSERT_TRUE(same(got[i], want[i])) << "at " << i << ": got " << +got[i] << ", want " << +want[i];
}

// Runs body<T>() for every type in the set, and checks that the other types
// are refused with the type message.
template <int Types, class Rec, class Body> void for_types(const Numop* op, Rec rec, Body body) {
    // Handles one number type; the argument's value is unused and only carries the type.
    auto one = [&](auto dummy) {
        typedef decltype(dummy) T;
        SCOPED_TRACE(number_type_table[NumberTypeOf<T>::e].name);
        // Decided at compile time, so body is not instantiated for a type outside the set, and the
        // functor need not compile for it.
        if constexpr ((Types & vexa_numop::type_bit<T>()) != 0) {
            // The lookup itself must succeed first; if it throws, the assertion leaves the lambda
            // and body is not run for this type.
            ASSERT_NO_THROW(rec(T()));
            body(dummy);
        } else {
            // For example, gcd is listed with the integer set, so float32 comes here and must
            // raise "operator gcd does not support type " followed by that type's name in the
            // table.
            EXPECT_EQ(barf_text([&] { rec(T()); }),
                      std::string("operator ") + op->name + " does not support type " +
                          number_type_table[NumberTypeOf<T>::e].name);
        }
    };
    // A number type is tested only if it has a line here, both for working and for being refused.
    one(uint8());
    one(int16());
    one(int32());
    one(float32());
}

template <template <class> class Fn, int Types> void check2(const char* name, int size = 1) {
    // Checks a two-operand operator in two stages: first its registered element function against
    // Fn<T>::f, then its four loops, map and zip in place and map_to and zip_to into another
    // buffer, against a plain loop over Fn<T>::f.
    SCOPED_TRACE(name);
    Numop2* op = op2(name);
    ASSERT_TRUE(op) << name;
    EXPECT_EQ(op->size, size);
    for_types<Types>(op, [&](auto t) { op->on(t); }, [&](auto dummy) {
        typedef decltype(dummy) T;
        typedef Fn<T> G;
        const Numop2::On<T>& r = op->on(T());
        EXPECT_TRUE(r.neutral && r.is_neutral && r.is_absorbent);
        // Fold and scan are registered together or not at all. Only their presence is checked
        // here; neither is run.
        EXPECT_EQ(bool(r.fold), bool(r.scan));
        Data<T> data;
        // Required before the calls below; a null element function would otherwise be called.
        ASSERT_TRUE(r.f);
        for (int i = 0; i < 1000; i++) {
            T a = data.next(), b = data.next();
            ASSERT_TRUE(same(r.f(a, b), G::f(a, b))) << +a << " " << +b;
        }
        for_widths([&] {
            for (long n : counts) {
                SCOPED_TRACE(n);
                // Each buffer has guard elements beyond the count, filled with ordinary data, so a
                // loop that writes too far is very likely to change something visible.
                std::vector<T> a = data.vec(n + guard), bs = data.vec(n + guard), out0 = data.vec(n + guard);
                T b = data.next();
                std::vector<T> got = a, want = a;
                r.map(n, got.data(), b);
                // Only the first n elements are computed; the rest of want stays equal to a. With
                // n = 3 the buffers hold 8 elements, and the last 5 must come back unchanged.
                for (long i = 0; i < n; i++) want[i] = G::f(want[i], b);
                expect_same(got, want);
                got = out0;
                r.map_to(n, a.data(), b, got.data());
                // The first n results are still in want from the in-place check, so only the tail
                // is replaced, by what the target held before the call. This step therefore has to
                // follow the one above.
                for (long i = n; i < n + guard; i++) want[i] = out0[i];
                expect_same(got, want);
                // Both start again from a, since want now ends with the tail of out0.
                got = a, want = a;
                r.zip(n, got.data(), bs.data());
                for (long i = 0; i < n; i++) want[i] = G::f(want[i], bs[i]);
                expect_same(got, want);
                got = out0;
                r.zip_to(n, a.data(), bs.data(), got.data());
                for (long i = n; i < n + guard; i++) want[i] = out0[i];
                expect_same(got, want);
                got = a, want = a;
                // The same buffer serves as both operands and as the result, so a loop has to read
                // both operands of an element before it overwrites them.
                r.zip(n, got.data(), got.data());
                for (long i = 0; i < n; i++) want[i] = G::f(want[i], want[i]);
                expect_same(got, want);
                got = out0;
                // Here the two sources are one buffer but the target is separate, and want again
                // needs only its tail replaced.
                r.zip_to(n, a.data(), a.data(), got.data());
                for (long i = n; i < n + guard; i++) want[i] = out0[i];
                expect_same(got, want);
            }
        });
    });
}

template <template <class> class Fn> void check2_pairs(const char* name) {
    // The counterpart of check2 for operators on pairs. The reference views each two neighbouring
    // numbers as a std::complex, real part first, and applies Fn to that.
    SCOPED_TRACE(name);
    Numop2* op = op2(name);
    ASSERT_TRUE(op) << name;
    EXPECT_EQ(op->size, 2);
    for_types<all4>(op, [&](auto t) { op->on(t); }, [&](auto dummy) {
        typedef decltype(dummy) U;
        typedef std::complex<U> C;
        typedef Fn<C> G;
        const Numop2::On<U>& r = op->on(U());
        EXPECT_TRUE(r.neutral && r.is_neutral && r.is_absorbent);
        EXPECT_FALSE(r.f);  // no element function on single numbers
        Data<U> data;
        for_widths([&] {
            for (long n : counts) {
                SCOPED_TRACE(n);
                // The count is in pairs, so buffers are twice as long: n = 3 gives 16 numbers, of
                // which 6 are computed and 10 must stay as they were.
                std::vector<U> a = data.vec(2 * (n + guard)), bs = data.vec(2 * (n + guard));
                std::vector<U> out0 = data.vec(2 * (n + guard));
                U b = data.next();
                // the results of the first n pairs over the rest of into
                auto ref = [&](std::vector<U> v, auto right, const std::vector<U>& into) {
                    // Starts from into, which supplies the expected tail: a for the in-place
                    // loops, out0 for the others. Operands are read from v and results go to w, so
                    // a finished pair cannot feed a later one.
                    std::vector<U> w = into;
                    for (long i = 0; i < n; i++) {
                        C x = G::f(C(v[2 * i], v[2 * i + 1]), right(i, v));
                        w[2 * i] = x.real(), w[2 * i + 1] = x.imag();
                    }
                    return w;
                };
                // The map loops take a single number as right operand, which counts as the pair
                // (b, 0).
                auto scalar = [&](long, const std::vector<U>&) { return C(b, U(0)); };
                auto pairs = [&](long i, const std::vector<U>&) { return C(bs[2 * i], bs[2 * i + 1]); };
                // Takes the right operand from the left operand's own buffer, for the calls that
                // pass one buffer twice.
                auto self = [&](long i, const std::vector<U>& v) { return C(v[2 * i], v[2 * i + 1]); };
                std::vector<U> got = a;
                r.map(n, got.data(), b);
                expect_same(got, ref(a, scalar, a));
                got = out0;
                r.map_to(n, a.data(), b, got.data());
                expect_same(got, ref(a, scalar, out0));
                got = a;
                r.zip(n, got.data(), bs.data());
                expect_same(got, ref(a, pairs, a));
                got = out0;
                r.zip_to(n, a.data(), bs.data(), got.data());
                expect_same(got, ref(a, pairs, out0));
                got = a;
                r.zip(n, got.data(), got.data());
                expect_same(got, ref(a, self, a));
                got = out0;
                r.zip_to(n, a.data(), a.data(), got.data());
                expect_same(got, ref(a, self, out0));
            }
        });
    });
}

template <template <class> class Fn, int Types> void check1(const char* name) {
    // Checks a one-operand operator: its in-place and out-of-place loops against Fn<T>::f applied
    // element by element. The element function has no separate check as in check2.
    SCOPED_TRACE(name);
    Numop1* op = op1(name);
    ASSERT_TRUE(op) << name;
    EXPECT_EQ(op->size, 1);
    for_types<Types>(op, [&](auto t) { op->on(t); }, [&](auto dummy) {
        typedef decltype(dummy) T;
        const Numop1::On<T>& r = op->on(T());
        Data<T> data;
        for_widths([&] {
            for (long n : counts) {
                SCOPED_TRACE(n);
                std::vector<T> a = data.vec(n + guard), out0 = data.vec(n + guard), got = a, want = a;
                // The C generator is restarted before each pass, so an operator that draws from
                // rand() sees the same sequence in the loop and in the reference. This works only
                // if the loop draws once per element, in order.
                srand(seed_for_rand);
                r.map(n, got.data());
                srand(seed_for_rand);
                for (long i = 0; i < n; i++) want[i] = Fn<T>::f(want[i]);
                expect_same(got, want);
                got = out0;
                // Restarted once more because map_to is compared with the values already in want,
                // which came from the start of the sequence.
                srand(seed_for_rand);
                r.map_to(n, a.data(), got.data());
                for (long i = n; i < n + guard; i++) want[i] = out0[i];
                expect_same(got, want);
            }
        });
    });
}

template <template <class> class Fn> void check1_pairs(const char* name) {
    SCOPED_TRACE(name);
    Numop1* op = op1(name);
    ASSERT_TRUE(op) << name;
    EXPECT_EQ(op->size, 2);
    // The set holds float32 alone, so the body ignores its argument and names that type directly;
    // the integer types are only checked for refusal.
    for_types<F>(op, [&](auto t) { op->on(t); }, [&](auto) {
        typedef std::complex<float32> C;
        const Numop1::On<float32>& r = op->on(float32());
        Data<float32> data;
        for_widths([&] {
            for (long n : counts) {
                SCOPED_TRACE(n);
                std::vector<float32> a = data.vec(2 * (n + guard)), out0 = data.vec(2 * (n + guard));
                std::vector<float32> got = a, want = a;
                r.map(n, got.data());
                for (long i = 0; i < n; i++) {
                    // Both parts are computed into x before either is stored; storing the real
                    // part first would change the input of the imaginary one.
                    C x = Fn<C>::f(C(want[2 * i], want[2 * i + 1]));
                    want[2 * i] = x.real(), want[2 * i + 1] = x.imag();
                }
                expect_same(got, want);
                got = out0;
                r.map_to(n, a.data(), got.data());
                // Indices count single numbers, so the tail starts at 2 * n: for n = 3 it runs
                // from 6 to 15.
                for (long i = 2 * n; i < 2 * (n + guard); i++) want[i] = out0[i];
                expect_same(got, want);
            }
        });
    });
}

// In these tables the template arguments give the functor and the exact set of types. A type left
// out must be refused, so giving an operator a new type means widening its entry here, or the
// refusal check fails.
TEST(NumopLoops, Arithmetic) {
    check2<Yignore, all4>("ignore");
    check2<Yput, all4>("put");
    check2<Yadd, all4>("+");
    check2<Ysub, all4>("-");
    check2<Ybus, all4>("inv+");
    check2<Ymul, all4>("*");
    check2<Ymulshr8, ints>("*>>8");
    check2<Ydiv, all4>("/");
    check2<Ydiv2, ints>("div");
    check2<Yvid, all4>("inv*");
    check2<Yvid2, ints>("swapdiv");
    check2<Ymod, all4>("%");
    check2<Ydom, all4>("swap%");
    check2<Yrem, all4>("rem");
    check2<Ymer, all4>("swaprem");
}

TEST(NumopLoops, BitsOrderAndNumberTheory) {
    check2<Ygcd, ints>("gcd");
    check2<Ygcd2, ints>("gcd2");
    check2<Ylcm, ints>("lcm");
    check2<Yor, all4>("|");
    check2<Yxor, all4>("^");
    check2<Yand, all4>("&");
    check2<Yshl, all4>("<<");
    check2<Yshr, all4>(">>");
    check2<Ysc_and, all4>("&&");
    check2<Ysc_or, all4>("||");
    check2<Ymin, all4>("min");
    check2<Ymax, all4>("max");
    check2<Yeq, all4>("==");
    check2<Yne, all4>("!=");
    check2<Ygt, all4>(">");
    check2<Yle, all4>("<=");
    check2<Ylt, all4>("<");
    check2<Yge, all4>(">=");
    check2<Ycmp, all4>("cmp");
}

TEST(NumopLoops, TranscendentalSaturatingRotation) {
    check2<Ysinmul, all4>("sin*");
    check2<Ycosmul, all4>("cos*");
    check2<Yatan2cd, all4>("atan2cd");
    check2<Ytanhmul, all4>("tanh*");
    check2<Ygamma, all4>("gamma");
    check2<Ypow, all4>("**");
    // A second name for the same functor; each name is looked up and run through the full check by
    // itself.
    check2<Ypow, all4>("pow");
    check2<Yclipadd, all4>("clip+");
    check2<Yclipsub, all4>("clip-");
    check2<Yabssub, all4>("abs-");
    check2<Ysqsub, all4>("sq-");
    check2<Yavg, all4>("avg");
    check2<Yhypot, all4>("hypot");
    check2<Yrol, ints>("rol");
    check2<Yror, ints>("ror");
    // Float only, unlike atan2cd above, so the integer types must be refused here.
    check2<Yatan2, F>("atan2");
    check2<Ylogmul, all4>("log*");
    check2<Ydivexp, all4>("/exp");
    check2<Yldexp, all4>("ldexp");
}

// The two-operand pair operators are checked on all four number types, the one-operand ones on
// float32 only, since check1_pairs fixes that set itself.
TEST(NumopLoops, ComplexPairs) {
    check2_pairs<Ycx_mul>("C.*");
    check2_pairs<Ycx_mulconj>("C.*conj");
    check2_pairs<Ycx_div>("C./");
    check2_pairs<Ycx_divconj>("C./conj");
    check2_pairs<Ycx_vid>("C.inv*");
    check2_pairs<Ycx_sqsub>("C.sq-");
    check2_pairs<Ycx_abssub>("C.abs-");
    check2_pairs<Yc2p>("c2p");
    check2_pairs<Yp2c>("p2c");
    check1_pairs<Ycx_sin>("C.sin");
    check1_pairs<Ycx_cos>("C.cos");
    check1_pairs<Ycx_tanh>("C.tanh");
    check1_pairs<Ycx_exp>("C.exp");
    check1_pairs<Ycx_log>("C.log");
    check1_pairs<Ycx_log>("C.ln");
    check1_pairs<Ycx_log10>("C.log10");
    check1_pairs<Ycx_log2>("C.log2");
}

TEST(NumopLoops, Unary) {
    check1<Ysqrt, all4>("sqrt");
    // The operator that the srand calls in check1 are there for: without them the loop and the
    // reference would draw different numbers.
    check1<Yrand, all4>("rand");
    check1<Ysin, F>("sin");
    check1<Ycos, F>("cos");
    check1<Ytan, F>("tan");
    check1<Ysinh, F>("sinh");
    check1<Ycosh, F>("cosh");
    check1<Ytanh, F>("tanh");
    check1<Yexp, F>("exp");
    check1<Ylog, F>("log");
    check1<Ylog, F>("ln");
    check1<Yweight, ints>("weight");
    check1<Yunary_minus, all4>("unary-");
    check1<Yunary_plus, all4>("unary+");
    check1<Ylogic_not, all4>("!");
    check1<Ynot, all4>("~");
    check1<Yabs, all4>("abs");
    check1<Yerf, F>("erf");
    check1<Yerfc, F>("erfc");
    check1<Ycbrt, F>("cbrt");
    check1<Yexpm1, F>("expm1");
    check1<Ylog1p, F>("log1p");
    check1<Yfloor, F>("floor");
    check1<Yceil, F>("ceil");
    check1<Ylog10, all4>("log10");
    check1<Ylog2, all4>("log2");
    check1<Yasin, all4>("asin");
    check1<Yacos, all4>("acos");
    check1<Yatan, all4>("atan");
    check1<Yasinh, all4>("asinh");
    check1<Yacosh, all4>("acosh");
    check1<Yatanh, all4>("atanh");
}

}  // namespace
}  // namespace vexa
