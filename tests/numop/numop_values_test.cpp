// The element rules against known values, through the registered records (map
// and zip of one element), so that the loop tests' reference is itself pinned.
#include "numop_support.hpp"
#include "support/widths.hpp"
#include <limits>

namespace vexa {

namespace {

// Pins what the operators compute by running the registered loops on small cases and comparing the
// results bit by bit, with NaN equal to NaN. A table row holds doubles; a switch turns its Ty into
// an element type, and a template casts the operands and the wanted value, runs the record in
// place and reports a mismatch. Two-argument rows go through map and zip, pair rows through zip
// alone. Further tests send int32 extremes through the operators, watch the draws of rand, and
// compare uint8 and int16 loops with int32 arithmetic.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
// The lowest int32. It is wanted where a sum or a negation wraps, and also where a result without
// an int32 value, such as NaN, is converted.
const double m31 = -2147483648.0;

enum Ty { B, S, I, F };
// Indexed by Ty, so both lists must keep the same order.
const char* ty_name[] = {"uint8", "int16", "int32", "float32"};

// The loops overwrite their left operand, so x is both input and result. map takes the right
// operand as one scalar and zip as an array; both must apply the same rule.
template <class T> T apply2(Numop2* op, T a, T b, bool zip) {
    T x = a;
    if (zip) op->on(x).zip(1, &x, &b);
    else op->on(x).map(1, &x, b);
    return x;
}

// A double holds each value of the four element types exactly, so one row type serves them all.
// want is cast like the operands, which rounds a decimal such as 1.4142135 to the nearest float32.
struct Case2 {
    const char* op;
    Ty ty;
    double a, b, want;
};

template <class T> void run2(const Case2& c) {
    Numop2* op = op2(c.op);
    ASSERT_TRUE(op);
    for (bool zip : {false, true}) {
        T got = apply2<T>(op, T(c.a), T(c.b), zip);
        // The comparison tells 0.0 from -0.0, so the sign of a zero in want matters. The + before
        // got promotes uint8 to int, which would otherwise print as a character.
        EXPECT_TRUE(same(got, T(c.want)))
            << ty_name[c.ty] << " " << c.a << " " << c.op << " " << c.b << " gives " << +got << ", want " << c.want;
    }
}

void run2(const Case2& c) {
    switch (c.ty) {
    case B: run2<uint8>(c); break;
    case S: run2<int16>(c); break;
    case I: run2<int32>(c); break;
    case F: run2<float32>(c); break;
    }
}

// A zero divisor gives 0, even under a NaN. / cuts toward zero; div takes one less when the left
// operand is negative and a remainder is left, so -7 div 2 is -4 and -7 div -2 is 2. % takes the
// sign of the divisor (-7 % 3 is 2), rem that of the dividend (-1). *>>8 rounds down: -90000 / 256
// is -351.56, giving -352. In float32, 1e10 % 3 is 256, because the quotient rounds to 3333333248
// and three times that falls 256 short.
const Case2 arithmetic[] = {
    {"-", B, 3, 5, 254}, {"+", S, 32767, 1, -32768}, {"*", B, 16, 16, 0}, {"*", S, 256, 256, 0},
    {"+", I, 2147483647, 1, m31}, {"*", I, 65536, 65536, 0}, {"inv+", I, 3, 10, 7},
    {"*>>8", B, 255, 255, 254}, {"*>>8", B, 128, 2, 1}, {"*>>8", S, 300, 300, 351},
    {"*>>8", S, -300, 300, -352}, {"*>>8", S, -1, 1, -1}, {"*>>8", S, 32767, 32767, -256},
    {"*>>8", S, -257, 1, -2}, {"*>>8", I, 16777216, 256, 0},
    {"/", I, -7, 2, -3}, {"/", I, 7, -2, -3}, {"/", I, -7, -2, 3}, {"/", B, 255, 2, 127},
    {"/", I, 7, 0, 0}, {"/", I, m31, -1, m31}, {"/", S, -32768, -1, -32768},
    {"/", F, 7, 2, 3.5}, {"/", F, 7, -0.0, 0.0}, {"/", F, NaN, 0, 0}, {"/", F, 0, NaN, NaN},
    {"div", I, -7, 2, -4}, {"div", I, 7, 2, 3}, {"div", I, -6, 2, -3}, {"div", I, 7, -2, -3},
    {"div", I, -7, -2, 2}, {"div", I, -8, -2, 4}, {"div", I, 7, 0, 0}, {"div", I, m31, -1, m31},
    {"div", S, -32768, -1, -32768}, {"div", B, 7, 2, 3},
    {"inv*", I, 2, 7, 3}, {"inv*", F, 2, 7, 3.5}, {"inv*", I, 0, 7, 0}, {"inv*", I, -1, m31, m31},
    {"inv*", F, -0.0, NaN, 0},
    {"swapdiv", I, 2, -7, -4}, {"swapdiv", I, -2, 7, -3}, {"swapdiv", I, -2, -7, 2},
    {"swapdiv", I, 0, 7, 0}, {"swapdiv", I, -1, m31, m31},
    {"%", I, -7, 3, 2}, {"%", I, 7, -3, -2}, {"%", I, -7, -3, -1}, {"%", I, 7, 0, 0},
    {"%", I, m31, -1, 0}, {"%", B, 200, 7, 4}, {"%", S, -32768, -1, 0},
    {"%", F, -5.5, 2, 0.5}, {"%", F, -1, 3, 2}, {"%", F, 7, 0, 0}, {"%", F, -4, 2, 0},
    {"%", F, 1e10, 3, 256}, {"%", F, -7, 2.5, 0.5}, {"%", F, 3 * 16777216.0 - 4, 3, 2},
    {"%", F, inf, 3, NaN}, {"%", F, 1, NaN, NaN},
    {"swap%", I, 3, 7, 1}, {"swap%", I, -3, 7, -2}, {"swap%", I, 0, 7, 0}, {"swap%", I, -1, m31, 0},
    {"rem", I, -7, 3, -1}, {"rem", I, 7, -3, 1}, {"rem", I, 7, 0, 0}, {"rem", I, m31, -1, 0},
    {"rem", F, -5.5, 2, -1.5}, {"rem", F, -4, 2, -0.0}, {"rem", F, 7, -0.0, 0},
    {"swaprem", I, 0, 7, 0}, {"swaprem", I, 3, -7, -1}, {"swaprem", I, -1, m31, 0},
    {"ignore", F, -0.0, 5, -0.0}, {"put", F, 5, -0.0, -0.0}, {"put", I, 5, m31, m31},
};

// Integer shift counts go modulo 32, not modulo the element width: uint8 1 << 33 is 2, but 1 << 8
// is 0. float32 shifts scale by a power of two. float32 bit operators cut to int32 first, so 2.7 |
// 1.2 is 2 | 1 = 3, and NaN becomes the lowest int32. && and || return an operand, not a truth
// value. min and max give the right operand when the comparison fails: max of NaN and 1 is 1, of 1
// and NaN is NaN. gcd can be negative, and lcm follows its sign.
const Case2 bits_and_order[] = {
    {"<<", B, 200, 1, 144}, {"<<", B, 1, 8, 0}, {"<<", B, 1, 33, 2}, {"<<", S, 1, 15, -32768},
    {"<<", S, 5, 32, 5}, {"<<", I, 1, -1, m31}, {"<<", F, 3, 2, 12}, {"<<", F, 1, -1, 0.5},
    {"<<", F, 1, 0.5, 1.4142135}, {"<<", F, 0, 1024, NaN},
    {">>", B, 128, 7, 1}, {">>", B, 128, 8, 0}, {">>", S, -32768, 15, -1}, {">>", I, -1, 31, -1},
    {">>", I, -8, 1, -4}, {">>", I, -1, 5, -1}, {">>", F, 8, 1, 4},
    {"|", F, 2.7, 1.2, 3}, {"|", F, NaN, 0, m31}, {"|", F, -1.5, 4, -1}, {"|", F, 2.9, 4.1, 6},
    {"|", I, 5, 3, 7}, {"&", F, -1.5, 255, 255}, {"&", F, -1, 5.7, 5}, {"&", B, 0xF0, 0x3C, 0x30},
    {"^", F, 5.9, 5, 0}, {"^", S, -1, 1, -2}, {"|", F, 3e9, 0, m31},
    {"&&", I, 5, 7, 7}, {"&&", I, 0, 7, 0}, {"&&", I, 6, 0, 0}, {"&&", F, -0.0, 3, -0.0},
    {"&&", F, NaN, 3, 3}, {"||", I, 5, 7, 5}, {"||", I, 0, 7, 7}, {"||", I, 6, 0, 6},
    {"||", F, -0.0, 3, 3}, {"||", F, NaN, 3, NaN},
    {"cmp", B, 3, 5, 255}, {"cmp", B, 5, 3, 1}, {"cmp", B, 4, 4, 0}, {"cmp", S, 3, 5, -1},
    {"cmp", F, NaN, 1, 0}, {">", B, 200, 100, 1}, {"<", S, -1, 1, 1}, {"==", F, NaN, NaN, 0},
    {"!=", F, NaN, NaN, 1}, {"==", F, 0, -0.0, 1}, {">=", F, NaN, NaN, 0}, {"<=", F, NaN, 1, 0},
    {"<=", I, 3, 3, 1}, {">=", B, 0, 255, 0},
    {"max", F, NaN, 1, 1}, {"max", F, 1, NaN, NaN}, {"min", F, 0, -0.0, -0.0}, {"min", F, -0.0, 0, 0},
    {"min", B, 3, 200, 3}, {"max", S, -5, -7, -5},
    {"gcd", I, 4, -6, -2}, {"gcd", I, -4, 6, 2}, {"gcd", I, -4, -6, -2}, {"gcd", I, 1, -5, -1},
    {"gcd", I, -7, 0, -7}, {"gcd", I, 0, 0, 0}, {"gcd", I, 7, 0, 7}, {"gcd", I, 0, -5, -5},
    {"gcd", B, 255, 85, 85}, {"gcd", I, m31, -1, -1}, {"gcd", I, -1, m31, -1},
    {"gcd", I, 2147483647, m31, -1}, {"gcd", I, m31, m31, m31},
    {"gcd2", I, 0, 9, 9}, {"gcd2", I, 9, 0, 9}, {"gcd2", I, 0, 0, 0}, {"gcd2", I, 8, 12, 4},
    {"gcd2", I, 12, 18, 6}, {"gcd2", B, 255, 85, 85}, {"gcd2", I, 3, -3, -3}, {"gcd2", I, 4, -6, -2},
    {"gcd2", I, -4, 6, 2}, {"gcd2", I, m31, m31, m31}, {"gcd2", S, -32768, 12, 4}, {"gcd2", I, m31, -1, -1},
    {"lcm", I, 0, 5, 0}, {"lcm", I, 4, -6, 12}, {"lcm", I, -4, 6, -12}, {"lcm", B, 16, 17, 16},
    {"lcm", S, 300, 301, 24764}, {"lcm", I, 65536, 65537, 65536}, {"lcm", I, m31, -1, m31},
    {"lcm", I, -1, m31, m31}, {"lcm", I, 2147483647, 2147483646, -2147483646},
};

// Angles are in hundredths of a degree: sin* of 4500 and 100 is 70, cut from 70.7. clip+ and clip-
// stop at the limits of the type, while the sum in avg wraps: for int32 2147483647 and 1 it halves
// -2147483648. gamma treats 256 as one: 256 * (128 / 256) ^ (256 / 512) is 181. log* is b times
// the logarithm of |a|, and 0 for a = 0. /exp is exp(a / b); for uint8 10 and 1 that is 22026,
// whose low byte is 10.
const Case2 saturating_and_transcendental[] = {
    {"clip+", B, 200, 100, 255}, {"clip+", S, 30000, 10000, 32767}, {"clip+", S, -30000, -10000, -32768},
    {"clip+", I, 1, 2, 3}, {"clip+", I, 2e9, 2e9, 2147483647}, {"clip+", I, -2e9, -2e9, m31},
    {"clip+", F, 3e38, 3e38, inf},
    {"clip-", B, 3, 5, 0}, {"clip-", S, -30000, 10000, -32768}, {"clip-", I, m31, 1, m31},
    {"clip-", I, 2147483647, -1, 2147483647},
    {"abs-", S, 32767, -32768, -1}, {"abs-", I, 2147483647, -1, m31}, {"abs-", B, 3, 250, 247},
    {"sq-", B, 20, 0, 144}, {"sq-", S, 200, 0, -25536}, {"sq-", I, -1, 1, 4},
    {"avg", B, 3, 0, 1}, {"avg", S, -3, 0, -1}, {"avg", I, 2147483647, 1, -1073741824},
    {"avg", I, 1073741824, 1073741824, -1073741824}, {"avg", F, 1, 2, 1.5},
    {"hypot", B, 3, 4, 5}, {"hypot", B, 255, 255, 104}, {"hypot", S, 30000, 30000, -32768},
    {"hypot", S, -32768, -32768, -32768}, {"hypot", I, 50000, 0, m31}, {"hypot", F, 3, 4, 5},
    {"rol", B, 0x81, 3, 0x0C}, {"rol", B, 0x81, 8, 0x81}, {"rol", B, 0x81, 9, 0x01},
    {"rol", B, 0x81, 64, 0x81}, {"rol", S, 0x4001, 1, -32766}, {"rol", S, -2, 1, -1},
    {"rol", S, -32767, 4, -8}, {"rol", I, 1, 31, m31}, {"rol", I, 1, 32, 1},
    {"ror", B, 0x81, 1, 0xC0}, {"ror", B, 0x81, 9, 0x80}, {"ror", I, -2, 1, -1},
    {"sin*", S, 4500, 100, 70}, {"sin*", S, -9000, 100, -100}, {"sin*", B, 255, 255, 11},
    {"cos*", B, 0, 200, 200}, {"cos*", B, 100, 255, 254}, {"cos*", I, 18000, 1000, -1000},
    {"tanh*", S, 4500, 1000, 655},
    {"atan2cd", S, 100, 200, 2656}, {"atan2cd", S, -100, -200, -15343}, {"atan2cd", I, 0, 5, 0},
    {"atan2cd", B, 200, 100, 199}, {"atan2", F, 1, 1, 0.7853982},
    {"gamma", B, 128, 128, 64}, {"gamma", B, 77, 0, 0}, {"gamma", S, 128, 256, 128},
    {"gamma", S, 128, 512, 181}, {"gamma", S, 100, -5, 0}, {"gamma", F, 64, 512, 128},
    {"gamma", F, 64, NaN, NaN}, {"gamma", F, 0, 1, 0},
    {"**", S, 3, 4, 81}, {"**", S, 2, 15, -32768}, {"**", S, 2, 16, 0}, {"**", S, 5, -1, 0},
    {"**", S, 0, 0, 1}, {"**", B, 3, 5, 243}, {"**", B, 2, 8, 0}, {"**", F, -8, 0.5, NaN},
    {"pow", I, 3, 4, 81}, {"pow", I, -1, 2147483647, -1}, {"pow", F, 2, 10, 1024},
    {"log*", I, 0, 5, 0}, {"log*", I, 100, 10, 46}, {"log*", I, -100, 10, 46}, {"log*", I, 1, 1000, 0},
    {"log*", I, m31, 1, m31}, {"log*", F, -0.0, 5, 0},
    {"/exp", I, 2, 1, 7}, {"/exp", I, 1, 0, m31}, {"/exp", I, -1, 0, 0}, {"/exp", I, 0, 0, m31},
    {"/exp", B, 10, 1, 10}, {"/exp", B, 20, 1, 0}, {"/exp", F, 1, 0, inf}, {"/exp", F, 1, -0.0, 0},
    {"/exp", F, -1, -0.0, inf}, {"/exp", F, 0, 0, NaN}, {"/exp", F, NaN, 0, NaN},
    {"ldexp", S, 3, 4, 48}, {"ldexp", S, 3, -1, 1}, {"ldexp", S, 1, 15, -32768}, {"ldexp", B, 1, 8, 0},
    {"ldexp", F, 1.5, 2.9, 6}, {"ldexp", F, 1, NaN, 0},
};

TEST(NumopValues, Arithmetic) {
    for (const Case2& c : arithmetic) run2(c);
}
TEST(NumopValues, BitsOrderAndNumberTheory) {
    for (const Case2& c : bits_and_order) run2(c);
}
TEST(NumopValues, SaturatingAndTranscendental) {
    for (const Case2& c : saturating_and_transcendental) run2(c);
}

// Every int32 pair of extremes goes through every int32 operator without a trap
// (the sanitizer build turns any undefined behaviour into a failure).
TEST(NumopValues, Int32ExtremePairsNeverTrap) {
    start_registry();
    const int32 v[] = {std::numeric_limits<int32>::min(), std::numeric_limits<int32>::min() + 1, -2, -1, 0,
                       1, 2, std::numeric_limits<int32>::max() - 1, std::numeric_limits<int32>::max()};
    int ops = 0;
    for (const auto& e : op_dict) {
        const int32 n = 9;
        if (Numop2* op = dynamic_cast<Numop2*>(e.second)) {
            const Numop2::On<int32>& r = op->on_int32;
            if (!r.map) continue;
            ops++;
            // Pair operators use two numbers per element: 81 / 2 gives 40 pairs and leaves the
            // last number out. The map call below likewise covers 9 / 2 = 4 pairs.
            long pairs = op->size == 2 ? n * n / 2 : n * n;
            std::vector<int32> as, bs;
            for (int32 a : v)
                for (int32 b : v) as.push_back(a), bs.push_back(b);
            r.zip(pairs, as.data(), bs.data());
            for (int32 b : v) {
                // A fresh copy for each operand, since map overwrites its array and the next round
                // would start from results instead of extremes.
                std::vector<int32> xs(v, v + n);
                r.map(op->size == 2 ? n / 2 : n, xs.data(), b);
            }
        } else if (Numop1* op = dynamic_cast<Numop1*>(e.second)) {
            if (!op->on_int32.map) continue;
            ops++;
            std::vector<int32> xs(v, v + n);
            op->on_int32.map(n, xs.data());
        }
    }
    // Operators without an int32 record are skipped silently above, so only this count shows that
    // a record has gone missing.
    EXPECT_EQ(ops, 61 + 16);  // every binary operator but "atan2", 16 unary ones
}

struct Case1 {
    const char* op;
    Ty ty;
    double x, want;
};

template <class T> void run1(const Case1& c) {
    Numop1* op = op1(c.op);
    ASSERT_TRUE(op);
    T x = T(c.x);
    op->on(x).map(1, &x);
    EXPECT_TRUE(same(x, T(c.want))) << ty_name[c.ty] << " " << c.op << " " << c.x << " gives " << +x << ", want " << c.want;
}

// Integer results are cut toward zero: sqrt of 15 is 3, acos of -1 is 3. Where the function has no
// finite value, int16 and int32 give their lowest number, as sqrt of -4 does, and log10 of a uint8
// 0 gives 0. log10 of 1000 must be exactly 3, as a value just below would be cut to 2. weight
// counts the one bits. ~ on float32 is -1 - x without cutting, so 2.5 gives -3.5, unlike the
// two-argument bit operators.
const Case1 unary[] = {
    {"sqrt", B, 255, 15}, {"sqrt", S, 15, 3}, {"sqrt", S, 16, 4}, {"sqrt", S, -4, -32768},
    {"sqrt", I, -1, m31}, {"sqrt", I, 2147483647, 46340}, {"sqrt", F, 2, 1.4142135623730951},
    {"sqrt", F, -1, NaN},
    {"weight", B, 255, 8}, {"weight", S, -1, 16}, {"weight", I, -1, 32}, {"weight", I, m31, 1},
    {"unary-", B, 1, 255}, {"unary-", B, 0, 0}, {"unary-", S, -32768, -32768}, {"unary-", I, m31, m31},
    {"unary-", F, 0, -0.0}, {"unary+", I, 5, 5},
    {"!", S, 0, 1}, {"!", S, 7, 0}, {"!", F, -0.0, 1}, {"!", F, NaN, 0},
    {"~", B, 0, 255}, {"~", I, 5, -6}, {"~", F, 0, -1}, {"~", F, 2.5, -3.5},
    {"abs", I, m31, m31}, {"abs", F, -0.0, -0.0}, {"abs", B, 200, 200}, {"abs", S, -5, 5}, {"abs", F, -2, 2},
    {"log10", I, 1000, 3}, {"log10", I, 100, 2}, {"log10", I, 99, 1}, {"log10", I, 1, 0},
    {"log10", I, 1000000000, 9}, {"log10", I, 0, m31}, {"log10", I, -5, m31}, {"log10", B, 0, 0},
    {"log10", F, 1000, 3}, {"log2", I, 1024, 10}, {"log2", I, 1023, 9}, {"log2", B, 128, 7},
    {"log2", I, 2147483647, 30}, {"log2", S, 0, -32768}, {"log2", F, 8, 3},
    {"acos", I, -1, 3}, {"acos", I, 0, 1}, {"asin", I, 1, 1}, {"asin", S, 2, -32768}, {"atan", I, 1, 0},
    {"atan", I, 2, 1}, {"asin", F, 1, 1.5707963267948966},
    {"asinh", F, 1, 0.88137358701954305}, {"asinh", I, 1, 0}, {"asinh", I, 100, 5},
    {"acosh", I, 1, 0}, {"acosh", I, 0, m31}, {"acosh", F, 2, 1.3169578969248166},
    {"atanh", F, 0.5, 0.54930614433405489}, {"atanh", I, 1, m31}, {"atanh", I, 0, 0},
    {"rand", I, 1, 0}, {"rand", I, 0, 0}, {"rand", F, 0.5, 0}, {"rand", B, 0, 0},
    {"sin", F, 0, 0}, {"floor", F, -1.5, -2}, {"ceil", F, -1.5, -1}, {"cbrt", F, 27, 3}, {"exp", F, 0, 1},
    {"log", F, 1, 0}, {"ln", F, 1, 0}, {"log", F, 0, -inf}, {"expm1", F, 0, 0}, {"log1p", F, 0, 0},
    {"erf", F, 0, 0}, {"erfc", F, 0, 1}, {"tan", F, 0, 0}, {"cosh", F, 0, 1},
};

TEST(NumopValues, Unary) {
    for (const Case1& c : unary) {
        switch (c.ty) {
        case B: run1<uint8>(c); break;
        case S: run1<int16>(c); break;
        case I: run1<int32>(c); break;
        case F: run1<float32>(c); break;
        }
    }
}

TEST(NumopValues, RandDrawsOnlyForNonZeroBoundsAndStaysBelowTheBound) {
    Numop1* op = op1("rand");
    srand(5);
    // The first number after the seed. Seeding again and running map over zeros must leave the
    // generator at this same number; a single draw inside map would move it on.
    int32 first = rand();
    srand(5);
    int32 zeros[4] = {0, 0, 0, 0};
    op->on_int32.map(4, zeros);
    EXPECT_EQ(rand(), first);  // bound 0 draws nothing
    float32 halves[2] = {0.5f, -0.5f};
    op->on_float32.map(2, halves);
    EXPECT_EQ(halves[0], 0.0f);
    // A negative bound counts by its magnitude: -10 yields 0 to 9.
    int32 neg[64];
    for (int32& x : neg) x = -10;
    op->on_int32.map(64, neg);
    for (int32 x : neg) EXPECT_TRUE(x >= 0 && x <= 9) << x;
}

struct CaseC {
    const char* op;
    Ty ty;
    double ar, ai, br, bi, wr, wi;
};

template <class U> void runc(const CaseC& c) {
    Numop2* op = op2(c.op);
    ASSERT_TRUE(op);
    U x[2] = {U(c.ar), U(c.ai)}, b[2] = {U(c.br), U(c.bi)};
    // The count 1 means one pair, so both numbers of x are read and replaced. on uses x[0] for its
    // type.
    op->on(x[0]).zip(1, x, b);
    EXPECT_TRUE(same(x[0], U(c.wr)) && same(x[1], U(c.wi)))
        << ty_name[c.ty] << " (" << c.ar << "," << c.ai << ") " << c.op << " (" << c.br << "," << c.bi << ") gives ("
        << +x[0] << "," << +x[1] << "), want (" << c.wr << "," << c.wi << ")";
}

// C./ multiplies by the conjugate: (10,5) by (1,2) is (20,-15) / 5 = (4,-3), and a zero divisor
// gives (0,0). uint8 products wrap before the division: 200 * 2 is kept as 144, and 144 / 4 is 36.
// C.abs- is a squared distance without a root: 3 and 4 give 25. c2p takes the angle from the
// second axis, so (0,1) has angle 0 and (1,0) has 9000. Its right pair is a centre to subtract,
// which p2c adds back: (5,5) about (2,1) is (3,4), hence (5,3686).
const CaseC pairs[] = {
    {"C.*", S, 1, 2, 3, 4, -5, 10}, {"C.*", I, 1, 2, 3, 4, -5, 10}, {"C.*", F, 1, 2, 3, 4, -5, 10},
    {"C.*", B, 1, 2, 3, 4, 251, 10}, {"C.*", B, 2, 3, 4, 5, 249, 22}, {"C.*", F, inf, 0, 0, 1, NaN, inf},
    {"C.*conj", B, 1, 2, 3, 4, 11, 2}, {"C.*conj", I, 1, 2, 3, 4, 11, 2}, {"C.*conj", F, 1, 2, 3, 4, 11, 2},
    {"C./", S, 10, 5, 1, 2, 4, -3}, {"C./", I, 10, 5, 1, 2, 4, -3}, {"C./", F, 10, 5, 1, 2, 4, -3},
    {"C./", B, 10, 5, 1, 2, 4, 253}, {"C./", I, 1, 2, 0, 0, 0, 0}, {"C./", F, 1, 2, -0.0, 0.0, 0, 0},
    {"C./", F, NaN, 2, -0.0, -0.0, 0, 0},
    {"C./", B, 200, 0, 2, 0, 36, 0}, {"C./", S, 200, 0, 2, 0, 100, 0}, {"C./", I, -7, 0, 2, 0, -3, 0},
    {"C./", S, 16384, 0, 128, 128, 0, 64}, {"C./", B, 3, 0, 0, 1, 0, 253},
    {"C./", B, 5, 5, 16, 0, 0, 0}, {"C./", I, 1, 1, 65536, 0, 0, 0}, {"C./", I, m31, 0, 1, 0, m31, 0},
    {"C./conj", B, 10, 5, 1, 2, 0, 5}, {"C./conj", S, 10, 5, 1, 2, 0, 5}, {"C./conj", F, 10, 5, 1, 2, 0, 5},
    {"C./conj", S, 1, 1, 1, 1, 0, 1}, {"C./conj", F, 1, 1, 1, 1, 0, 1}, {"C./conj", B, 1, 1, 1, 1, 0, 129},
    {"C.inv*", S, 1, 2, 10, 5, 4, -3}, {"C.inv*", B, 1, 2, 10, 5, 4, 253}, {"C.inv*", I, 0, 0, 3, 4, 0, 0},
    {"C.inv*", F, -0.0, -0.0, NaN, 4, 0, 0},
    {"C.sq-", I, 1, 2, 0, 0, -3, 4}, {"C.sq-", B, 1, 2, 0, 0, 253, 4}, {"C.sq-", F, 4, 6, 3, 4, -3, 4},
    {"C.abs-", B, 3, 4, 0, 0, 25, 0}, {"C.abs-", I, 3, 4, 0, 0, 25, 0}, {"C.abs-", F, 3, 4, 0, 0, 25, 0},
    {"C.abs-", F, inf, 0, 0, 0, NaN, 0}, {"C.abs-", F, 0, NaN, 0, 0, 0, 0}, {"C.abs-", F, NaN, 0, 0, 0, NaN, 0},
    {"c2p", S, 3, 4, 0, 0, 5, 3686}, {"c2p", I, 3, 4, 0, 0, 5, 3686}, {"c2p", B, 3, 4, 0, 0, 5, 102},
    {"c2p", I, 0, 1, 0, 0, 1, 0}, {"c2p", S, 1, 0, 0, 0, 1, 9000}, {"c2p", F, 1, 0, 0, 0, 1, 9000},
    {"c2p", B, 1, 0, 0, 0, 1, 40}, {"c2p", I, 0, -1, 0, 0, 1, 18000}, {"c2p", I, 5, 5, 2, 1, 5, 3686},
    {"p2c", S, 2, 9000, 0, 0, 2, 0}, {"p2c", I, 2, 9000, 0, 0, 2, 0}, {"p2c", S, 100, 4500, 0, 0, 70, 70},
    {"p2c", I, 100, 4500, 0, 0, 70, 70}, {"p2c", I, 100, 4500, 3, -1, 73, 69},
};

TEST(NumopValues, ComplexPairs) {
    for (const CaseC& c : pairs) {
        switch (c.ty) {
        case B: runc<uint8>(c); break;
        case S: runc<int16>(c); break;
        case I: runc<int32>(c); break;
        case F: runc<float32>(c); break;
        }
    }
}

TEST(NumopValues, ComplexPairFloatAngle) {
    float32 f[2] = {3, 4}, fz[2] = {0, 0};
    op2("c2p")->on_float32.zip(1, f, fz);
    EXPECT_EQ(f[0], 5.0f);
    // The angle is 36.8699 degrees; float32 keeps the fraction that the integer rows cut to 3686.
    EXPECT_NEAR(f[1], 3686.99, 0.01);
}

TEST(NumopValues, ComplexPairUnary) {
    struct {
        const char* op;
        float32 x, y, wr, wi;
    } cases[] = {
        {"C.log2", 8, 0, 3, 0}, {"C.log10", 100, 0, 2, 0}, {"C.exp", 0, 0, 1, 0}, {"C.sin", 0, 0, 0, 0},
        {"C.cos", 0, 0, 1, -0.0f}, {"C.tanh", 0, 0, 0, 0}, {"C.log", 1, 0, 0, 0}, {"C.ln", 0, 1, 0, 1.5707964f},
    };
    // The signs of zeros count here: the second part of C.cos is -(sin 0 * sinh 0), which is -0.0.
    for (auto& c : cases) {
        float32 z[2] = {c.x, c.y};
        op1(c.op)->on_float32.map(1, z);
        EXPECT_TRUE(same(z[0], c.wr) && same(z[1], c.wi))
            << c.op << " (" << c.x << "," << c.y << ") gives (" << z[0] << "," << z[1] << ")";
    }
    // C.exp of (1, pi/2): e^1 rounded to float32 times the float32 cosine and sine.
    float32 z[2] = {1, 1.5707964f};
    op1("C.exp")->on_float32.map(1, z);
    // Not exactly 0: the float32 nearest to pi/2 lies slightly above it, so its cosine is about
    // -4.4e-8.
    EXPECT_NEAR(z[0], 0.0f, 1e-6);
    EXPECT_NEAR(z[1], 2.7182817f, 1e-6);
}

// int64 has no wider standard type in which to add and then clip, so overflow has to be found
// within 64 bits. Exact results at the edge must pass unclipped: hi + lo is -1, and -1 - hi is lo
// itself.
TEST(NumopValues, SaturatingHelpersOnInt64) {
    const int64 lo = std::numeric_limits<int64>::min(), hi = std::numeric_limits<int64>::max();
    EXPECT_EQ(clipadd(lo, int64(-1)), lo);
    EXPECT_EQ(clipsub(lo, int64(1)), lo);
    EXPECT_EQ(clipsub(hi, int64(-1)), hi);
    EXPECT_EQ(clipadd(hi, int64(1)), hi);
    EXPECT_EQ(clipadd(hi, lo), int64(-1));
    EXPECT_EQ(clipsub(lo, hi), lo);
    EXPECT_EQ(clipsub(hi, lo), hi);
    EXPECT_EQ(clipsub(int64(-1), hi), lo);
    // The sum is 2^63 - 1, the highest int64 reached without overflow.
    EXPECT_EQ(clipadd(int64(1) << 62, (int64(1) << 62) - 1), hi);
    EXPECT_EQ(clipadd(int64(3), int64(-5)), int64(-2));
    EXPECT_EQ(clipsub(int64(-3), int64(5)), int64(-8));
}

}  // namespace

// The byte saturation and the int16 right shift that the vector loops keep
// narrow, against the same sums and shifts taken in int32: every pair of
// bytes, every shift count (negative and past the width included) of a spread
// of int16, through the registered loops at every vector width.
TEST(NumopValues, NarrowSaturationAndShiftAsInt32) {
    // The 256 * 256 = 65536 pairs of bytes, laid out flat so that one zip call covers them.
    std::vector<uint8> a, b;
    for (int x = 0; x < 256; x++)
        for (int y = 0; y < 256; y++) a.push_back(uint8(x)), b.push_back(uint8(y));
    std::vector<int16> xs;
    // x is int32 because an int16 could never exceed 32767 and the loop would not end. The step
    // can miss the edge values, so the next line adds them.
    for (int32 x = -32768; x <= 32767; x += 97) xs.push_back(int16(x));
    xs.insert(xs.end(), {int16(-32768), int16(32767), int16(-1), int16(0), int16(1), int16(-256), int16(255)});
    each_width([&](int width) {
        // Copies, since zip writes its result over the left operand and a is still needed for the
        // expected values.
        std::vector<uint8> sum = a, diff = a;
        op2("clip+")->on_uint8.zip(long(a.size()), sum.data(), b.data());
        op2("clip-")->on_uint8.zip(long(a.size()), diff.data(), b.data());
        for (size_t i = 0; i < a.size(); i++) {
            // A failed ASSERT leaves only the lambda, so the first mismatch ends the checks of
            // this width. For 200 and 100 the int32 sum is 300, limited to 255.
            ASSERT_EQ(int(sum[i]), std::min(int(a[i]) + int(b[i]), 255))
                << int(a[i]) << " clip+ " << int(b[i]) << ", width " << width;
            ASSERT_EQ(int(diff[i]), std::max(int(a[i]) - int(b[i]), 0))
                << int(a[i]) << " clip- " << int(b[i]) << ", width " << width;
        }
        // Reaches past 31 on both sides: masked with 31, a count of -40 acts as 24 and 40 acts as
        // 8.
        for (int32 c = -40; c <= 40; c++) {
            std::vector<int16> got = xs, zipped = xs, counts(xs.size(), int16(c));
            op2(">>")->on_int16.map(long(got.size()), got.data(), int16(c));
            op2(">>")->on_int16.zip(long(zipped.size()), zipped.data(), counts.data());
            for (size_t i = 0; i < xs.size(); i++) {
                // Widening keeps the sign, so counts from 16 to 31 leave -1 for negative numbers
                // and 0 for the others. A loop that shifts in 16 bits must reproduce this.
                const int16 want = int16(int32(xs[i]) >> (c & 31));
                ASSERT_EQ(got[i], want) << xs[i] << " >> " << c << ", width " << width;
                ASSERT_EQ(zipped[i], want) << xs[i] << " >> " << c << " (zip), width " << width;
            }
        }
    });
}
}  // namespace vexa
