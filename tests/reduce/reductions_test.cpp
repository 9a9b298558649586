// The fold and scan slots of the operator records, reached the way "#fold" and
// "#scan" reach them: which operators have them, that each equals the plain
// element-by-element left fold and scan, and the worked values that pin the
// element rules down where a reduction leans on them.
#include "reduce_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vexa {

namespace {

using namespace reduce_test;

// ---------------------------------------------------------------------------
// Which operators reduce

TEST(Reductions, ExactlyTheListedOperatorsReduceOnTheirTypes) {
    // Each test fills the operator dictionary itself, so it can run alone or in any order; a
    // static flag in registry() makes the later calls do nothing.
    registry();
    std::set<std::string> listed;
    for (const Reducible& r : reducibles()) listed.insert(r.name);
    // The set drops duplicates, so a name entered twice in reducibles() would leave fewer than 34
    // and stop the test here, before the comparisons below rest on the list.
    ASSERT_EQ(listed.size(), 34u);

    // Counts operator and type combinations, not complex pairs: "+" adds four, gcd adds three.
    int pairs = 0;
    std::set<std::string> reducing;
    for (const auto& entry : op_dict) {
        // The dictionary also holds operators of other arities. This test is what makes the
        // downcast to Numop2 on the next line valid, so it has to stay ahead of it.
        if (entry.second->arity() != 2) continue;
        const Numop2* op = static_cast<const Numop2*>(entry.second);
        for (NumberTypeE t : element_types) {
            Slots s = slots(op, t);
            SCOPED_TRACE(entry.first + " " + type_name(t));
            // Looks for a half-filled record: an operator with only one of the two slots would
            // otherwise be counted, or missed, by its fold alone.
            EXPECT_EQ(s.fold, s.scan) << "fold and scan come together";
            if (s.fold) {
                EXPECT_TRUE(s.map) << "a reduction on a type the operator lacks";
                pairs++;
                reducing.insert(entry.first);
            }
        }
    }
    // Of the 34 listed operators 28 reduce on all four types and 6 on the three integer types: 28
    // * 4 + 6 * 3 = 130. Adding a reduction means changing this number, the 34 above and the list
    // together.
    EXPECT_EQ(pairs, 130);
    // Set equality works both ways: it fails for a listed operator without a fold and for an
    // unlisted one that has gained one.
    EXPECT_EQ(reducing, listed);
    // The total and the names could both be right with the types mixed up, one operator lacking a
    // type and another having one too many. This loop ties each type to its operator, so that gcd
    // on float32, for instance, must have an empty slot.
    for (const Reducible& r : reducibles())
        for (NumberTypeE t : element_types)
            EXPECT_EQ(slots(find2(r.name), t).fold, r.has(t)) << r.name << " " << type_name(t);
}

// The complement of the test above: binary operators outside the list must raise an error that
// names them, not call an empty slot. The helpers ask for zero elements and zero rows and return
// the text of the Barf, or "" when nothing is raised, which fails the comparison too.
TEST(Reductions, OthersRefuseByName) {
    registry();
    int refused = 0;
    for (const auto& entry : op_dict) {
        if (entry.second->arity() != 2 || is_reducible(entry.first)) continue;
        const Numop2* op = static_cast<const Numop2*>(entry.second);
        for (NumberTypeE t : element_types) {
            // A type the operator does not have at all gives a different message, which is checked
            // after the loop.
            if (!slots(op, t).map) continue;
            EXPECT_EQ(fold_error(op, t), "operator " + entry.first + " does not support fold");
            EXPECT_EQ(scan_error(op, t), "operator " + entry.first + " does not support scan");
            refused++;
        }
    }
    // If the loop skipped all it met, its expectations would pass without having tested anything;
    // this makes sure that at least one refusal was seen.
    EXPECT_GT(refused, 0);
    // A missing type is reported before the missing reduction.
    EXPECT_EQ(fold_error(find2("gcd"), float32_e), "operator gcd does not support type float32");
    // The same order of messages through scan, with a listed operator that has integer types only.
    EXPECT_EQ(scan_error(find2("*>>8"), float32_e), "operator *>>8 does not support type float32");
    // Here both refusals apply: atan2 is not in the list of reducing operators and has no int32
    // version either. The message about the type must win.
    EXPECT_EQ(fold_error(find2("atan2"), int32_e), "operator atan2 does not support type int32");
}

// ---------------------------------------------------------------------------
// Every reduction against the naive left fold and scan

// Numbers that trip element rules: the type's extremes, 0, -0, NaN, infinities,
// -1 next to the minimum, divisors whose complex norm wraps to 0, powers of two,
// and small numbers that make remainders and divisors interesting.
template <class T>
std::vector<T> specials() {
    // For integers L::min() is the most negative value, and for uint8 it is 0, so 0 appears twice
    // there; that only makes it a little more likely to be drawn.
    typedef std::numeric_limits<T> L;
    std::vector<T> v = {L::min(), L::max(), T(0), T(1), T(2), T(3), T(7), T(16), T(128), T(L::max() - 1),
                        T(L::min() + 1)};
    // Signed types only: converting a negative double such as -1.0 to an unsigned type is
    // undefined in C++, so uint8 must not get here.
    if (L::is_signed) {
        for (double x : {-1.0, -2.0, -3.0, -7.0, -16.0, -128.0}) v.push_back(T(x));
    }
    // The size test keeps the conversions in range, as 30000 does not fit in uint8. Several values
    // sit at the edges of int16 arithmetic: 181 * 181 = 32761 still fits, 256 * 256 = 65536 wraps
    // to 0, and the hypotenuse of 23170 and 23170 is about 32767.3, just short of overflow once
    // truncated.
    if (sizeof(T) >= 2 && L::is_integer) {
        for (double x : {256.0, 181.0, 23170.0, 30000.0, -30000.0, -32768.0, 32767.0}) v.push_back(T(x));
    }
    // The same edges for int32: 46340 squared is 2147395600 and fits, 46341 squared is 2147488281
    // and does not, and 65536 squared is 2^32, which wraps to 0.
    if (sizeof(T) >= 4 && L::is_integer) {
        for (double x : {65536.0, 46340.0, 46341.0, 1073741824.0, 2147483646.0, -65536.0}) v.push_back(T(x));
    }
    return v;
}

// Floats need their own list, since numeric_limits::min() is the smallest positive normal number
// here, not the most negative one. The specialization has to stand before Numbers<float32> first
// uses specials<float32>().
template <>
std::vector<float32> specials<float32>() {
    // Besides NaN, infinities and signed zeros, the list has values at the limits of float steps:
    // 16777216 is 2^24, above which odd integers are lost; 3e9 is outside int32, which matters to
    // operators that go through integers; 3e20 squared overflows float and 1e-25 squared
    // underflows to 0.
    const float32 inf = std::numeric_limits<float32>::infinity();
    return {0.0f, -0.0f, NAN, -NAN, inf, -inf, 1.0f, -1.0f, 0.5f, -0.5f, 2.5f, -2.5f, 2.9f, -7.0f, 3.0f,
            16777216.0f, 3e9f, -3e9f, 2147483648.0f, -2147483648.0f, 1e10f, 3e38f, -3e38f,
            std::numeric_limits<float32>::max(), std::numeric_limits<float32>::min(),
            std::numeric_limits<float32>::denorm_min(), 1e-25f, 3e20f};
}

// Source of test operands, a mixture of awkward, small and arbitrary values. The sequence of
// mt19937 is fixed by the standard, so one seed gives the same draws in each run, as long as the
// order and number of the calls to rng do not change.
template <class T>
struct Numbers {
    std::mt19937 rng;
    std::vector<T> special = specials<T>();
    explicit Numbers(unsigned seed) : rng(seed) {}
    T operator()() {
        // Of ten outcomes, 0 to 3 take a special value, 4 to 6 a small one and 7 to 9 any value of
        // the type. Arbitrary values alone would seldom hit a zero divisor or an extreme.
        unsigned pick = rng() % 10;
        if (pick < 4) return special[rng() % special.size()];
        if (pick < 7) return small();
        return any();
    }
    T small() {
        // The conversion to int comes before the subtraction: rng() gives an unsigned number, and
        // 5 - 20 would wrap instead of giving -15. The range is -20 to 20.
        int x = int(rng() % 41) - 20;
        // Unsigned types take the absolute value, so that -20 becomes 20 and not 236 and the
        // number stays small.
        if (!std::numeric_limits<T>::is_signed) x = x < 0 ? -x : x;
        return T(x);
    }
    T any() {
        // For integers the low bits of the draw are the value, which covers the whole range of the
        // type. Floats are put together from parts below, because converting a draw directly would
        // give neither fractions nor negative numbers.
        if (std::numeric_limits<T>::is_integer) return T(rng());
        // sign, a power of two from 2^-40 to 2^40, 24 bits of mantissa
        double m = 1.0 + double(rng() % (1u << 23)) / double(1u << 23);
        int e = int(rng() % 81) - 40;
        // m is 1 plus a multiple of 2^-23, so the product has at most 24 significant bits and an
        // exponent well within range: the conversion to float32 is exact.
        return T((rng() & 1 ? -1.0 : 1.0) * std::ldexp(m, e));
    }
};

// Guard cells around every buffer: a loop that strays past its rows or writes
// the wrong one shows here.
template <class T>
struct Guarded {
    // Cells on each side, counted in numbers of type T, not in complex pairs.
    static constexpr long guard = 8;
    std::vector<T> cells;
    long n;
    // Here n also counts numbers, so callers multiply the width by the operator's size first. The
    // guards hold 90, 93, up to 111, which fit in all the types; as neighbours differ, a guard
    // copied onto the next one is noticed as well. The body starts as zeros and may be empty, in
    // which case the two guards touch.
    explicit Guarded(long n) : cells(n + 2 * guard), n(n) {
        for (long i = 0; i < guard; i++) cells[i] = cells[n + guard + i] = canary<T>(i);
    }
    T* data() { return cells.data() + guard; }
    std::vector<T> body() const { return std::vector<T>(cells.begin() + guard, cells.begin() + guard + n); }
    // Compares bits through same(), and the same index i is used on both sides, matching the way
    // the constructor filled them.
    bool intact() const {
        for (long i = 0; i < guard; i++)
            if (!same(cells[i], canary<T>(i)) || !same(cells[n + guard + i], canary<T>(i))) return false;
        return true;
    }
};

// One operand pair at a time through the record's element-wise zip: the
// reference knows nothing of rows, widths or steps.
template <class T>
void naive_fold(const Numop2::On<T>& r, int size, long an, long n, T* as, const T* bs) {
    // The outer loop goes through the rows in order, which a left fold needs for operators such as
    // "-". zip leaves its result in the left operand, so the seed row itself becomes the running
    // value. Multiplying by size turns an element position into a position in numbers: with size
    // 2, element 3 starts at number 6.
    for (long i = 0; i < n; i++)
        for (long j = 0; j < an; j++) r.zip(1, as + j * size, bs + (i * an + j) * size);
}

// Rewrites the rows in place: row 0 is combined with the seed, and each later row with the
// finished row above it. With "+", seed 10 and a column 1, 3, 5 the column becomes 11, 14, 19.
template <class T>
void naive_scan(const Numop2::On<T>& r, int size, long an, long n, const T* as, T* bs) {
    const long w = an * size;
    for (long i = 0; i < n; i++)
        for (long j = 0; j < an; j++) {
            // First number of the current element; cur - w is the same column one row up, already
            // holding its result because rows are done in ascending order.
            T* cur = bs + i * w + j * size;
            // The left operand is copied because zip writes its result there. Used directly, it
            // would overwrite the seed or the row above, which is itself part of the expected
            // output.
            std::vector<T> left(i ? cur - w : as + j * size, (i ? cur - w : as + j * size) + size);
            r.zip(1, left.data(), cur);
            std::copy(left.begin(), left.end(), cur);
        }
}

// Every width and row count from 0 to 9, which reach the narrow paths, every
// count of leading rows and steps of four, and short wide rows; then rows of
// whole 64-byte blocks with and without a rest, for every element size.
const long widths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 33, 64, 67};

// Runs one operator on one type over all widths and row counts, and compares its fold and scan
// with the naive versions on the same random operands. The caller must have checked that the
// operator has the type.
template <class T>
void check_against_naive(const Reducible& red, unsigned seed) {
    const Numop2* op = find2(red.name);
    const Numop2::On<T>& r = op->on(T());
    const int size = op->size;
    Numbers<T> numbers(seed);
    // Declared outside both loops, so after three failing shapes the remaining widths are skipped
    // too. A broken operator then prints a few cases instead of hundreds.
    int failures = 0;
    for (long an : widths)
        for (long n = 0; n <= 9 && failures < 3; n++) {
            const long w = an * size;
            // What a loop writes is guarded; what it only reads is allocated
            // to the element, so that the sanitizer build sees an over-read.
            Guarded<T> as(w), scan_bs(w * n);
            // With a width or row count of 0 some of these are empty and their data() may be null,
            // so the loops are also called with nothing to work on.
            std::vector<T> seed_row(w), rows(w * n);
            for (T& x : seed_row) x = numbers();
            for (T& x : rows) x = numbers();
            std::copy(seed_row.begin(), seed_row.end(), as.data());
            std::copy(rows.begin(), rows.end(), scan_bs.data());
            // Copies of the two inputs that are read only, compared with the originals after the
            // calls.
            const std::vector<T> fold_rows = rows, scan_seed = seed_row;
            std::vector<T> want_fold = seed_row, want_scan = rows;
            // The expected results are worked out before the operator runs, so an operator that
            // damages its inputs cannot spoil the reference as well.
            naive_fold(r, size, an, n, want_fold.data(), rows.data());
            naive_scan(r, size, an, n, seed_row.data(), want_scan.data());

            // The two calls share no buffer that either should write: scan reads seed_row and
            // rewrites scan_bs, fold reads rows and accumulates in as.
            op->scan<T>(an, n, seed_row.data(), scan_bs.data());
            op->fold<T>(an, n, as.data(), rows.data());

            std::string where = std::string(red.name) + " " + type_name(NumberTypeOf<T>::e) +
                                " an=" + std::to_string(an) + " n=" + std::to_string(n);
            // The &= below does not short-circuit, so all four comparisons run and report even
            // after the first has failed.
            bool ok = true;
            ok &= expect_same(as.body(), want_fold, where + " fold");
            ok &= expect_same(rows, fold_rows, where + " fold changed its rows");
            ok &= expect_same(scan_bs.body(), want_scan, where + " scan");
            ok &= expect_same(seed_row, scan_seed, where + " scan changed its seed");
            EXPECT_TRUE(as.intact() && scan_bs.intact()) << where << ": wrote outside its rows";
            if (!ok) {
                // Prints the operands from the copies, which still hold the original numbers if
                // the operator changed its inputs; the case can be rebuilt from the message alone.
                ADD_FAILURE() << where << " from seed " << show(scan_seed) << " over " << show(fold_rows);
                failures++;
            }
        }
}

// Eight rounds of random operands for each operator. The seed runs on from operator to operator, 1
// to 34 * 8 = 272, so no two rounds of a type start from the same seed.
TEST(Reductions, EveryPairIsTheNaiveLeftFoldAndScan) {
    registry();
    unsigned seed = 1;
    for (const Reducible& red : reducibles())
        for (int trial = 0; trial < 8; trial++, seed++) {
            // has() keeps out types the operator lacks, such as gcd on float32, for which there is
            // no zip to serve as the reference.
            if (red.has(uint8_e)) check_against_naive<uint8>(red, seed);
            if (red.has(int16_e)) check_against_naive<int16>(red, seed);
            if (red.has(int32_e)) check_against_naive<int32>(red, seed);
            if (red.has(float32_e)) check_against_naive<float32>(red, seed);
        }
}

// A complex fold of width 1 over two pairs reads four numbers and writes two.
TEST(Reductions, PairOperatorsCountPairs) {
    registry();
    for (const char* name : {"C.*", "C./", "C.abs-"}) {
        const Numop2* op = find2(name);
        // Sizes in numbers: one pair for the running value and two rows of one pair each. A loop
        // that took the width 1 as one number would leave the second half of a pair untouched or
        // pair up the wrong numbers.
        Guarded<int32> as(2), bs(4), sc(4);
        // For "C.*" this is (1+2i)(3+4i) = -5+10i, then times (1+i) = -15+5i: the scan must give
        // -5, 10, -15, 5 and the fold -15, 5.
        int32 a[] = {1, 2}, b[] = {3, 4, 1, 1};
        std::copy(a, a + 2, as.data());
        std::copy(b, b + 4, bs.data());
        std::copy(b, b + 4, sc.data());
        std::vector<int32> want_fold(a, a + 2), want_scan(b, b + 4);
        // The arguments after the record are size 2, width 1 and 2 rows. The reference reads the
        // plain arrays, not the guarded buffers given to the operator.
        naive_fold(op->on(int32()), 2, 1, 2, want_fold.data(), b);
        naive_scan(op->on(int32()), 2, 1, 2, a, want_scan.data());
        // The scan has to come first: it takes as for its seed, and the fold then overwrites as
        // with its result.
        op->scan<int32>(1, 2, as.data(), sc.data());
        op->fold<int32>(1, 2, as.data(), bs.data());
        EXPECT_EQ(as.body(), want_fold) << name;
        EXPECT_EQ(sc.body(), want_scan) << name;
        EXPECT_TRUE(as.intact() && bs.intact() && sc.intact()) << name;
    }
}

// ---------------------------------------------------------------------------
// Worked values

const double nan_ = NAN, inf = INFINITY;
// Doubles, since the tables hold their numbers as doubles; a double represents every int32
// exactly, so the extremes survive the conversion back.
const double i32min = -2147483648.0, i32max = 2147483647.0;
// The same limits as integers, for the gcd2 loop at the end, which calls the fold directly.
const int32 i32min_ = INT32_MIN, i32max_ = INT32_MAX;

// Seed row, rows, the fold's result and the scan's rows (empty: not checked);
// `an` counts elements (pairs for the complex operators).
const Worked worked[] = {
    // The running value is the left operand, the scan chains its own output.
    {"+", int32_e, 2, {10, 20}, {1, 2, 3, 4, 5, 6}, {19, 32}, {11, 22, 14, 26, 19, 32}},
    {"+", int32_e, 1, {0}, {1, 2, 3, 4, 5, 6, 7}, {28}, {}},
    {"-", int32_e, 1, {100}, {1, 2, 3}, {94}, {99, 97, 94}},
    {"-", int32_e, 1, {0}, {1, 2, 3}, {-6}, {-1, -3, -6}},
    {"inv+", int32_e, 1, {10}, {1, 2, 3, 4}, {12}, {-9, 11, -8, 12}},
    {"inv+", int32_e, 1, {0}, {1, 2, 3}, {2}, {1, 1, 2}},
    {"+", uint8_e, 1, {0}, {200, 100}, {44}, {200, 44}},
    {"+", int16_e, 1, {32767}, {1}, {-32768}, {-32768}},
    {"*", int32_e, 1, {65536}, {65536}, {0}, {0}},
    {"*>>8", int16_e, 1, {32767}, {32767}, {-256}, {-256}},
    {"*>>8", int16_e, 1, {-257}, {1}, {-2}, {-2}},
    {"*>>8", uint8_e, 1, {255}, {255}, {254}, {254}},
    {"*>>8", int32_e, 1, {65536}, {65536}, {0}, {0}},
    {"ignore", int32_e, 1, {7}, {1, 2, 3}, {7}, {7, 7, 7}},
    {"put", int32_e, 1, {7}, {1, 2, 3, 4, 5}, {5}, {1, 2, 3, 4, 5}},
    {"put", float32_e, 1, {1}, {-0.0, nan_}, {nan_}, {-0.0, nan_}},
    {"ignore", float32_e, 1, {-0.0}, {5}, {-0.0}, {-0.0}},

    // Quotients: zero divisors give 0 and the reduction goes on.
    {"div", int32_e, 1, {-100}, {7, -3}, {5}, {-15, 5}},
    {"/", int32_e, 1, {-100}, {7, -3}, {4}, {-14, 4}},
    {"/", int32_e, 1, {100}, {3, 0, 5}, {0}, {33, 0, 0}},
    {"div", int32_e, 1, {7}, {-2}, {-3}, {-3}},
    {"div", int32_e, 1, {-7}, {-2}, {2}, {2}},
    {"div", int32_e, 1, {-7}, {2}, {-4}, {-4}},
    {"div", int32_e, 1, {-8}, {-2}, {4}, {4}},
    {"/", int32_e, 1, {-7}, {2, 2}, {-1}, {-3, -1}},
    {"div", int32_e, 1, {-7}, {2, 2}, {-2}, {-4, -2}},
    {"inv*", int32_e, 1, {2}, {10, 50, 3}, {0}, {5, 10, 0}},
    {"swapdiv", int32_e, 1, {2}, {-7, -9}, {1}, {-4, 1}},
    {"inv*", int32_e, 1, {2}, {-7, -9}, {3}, {-3, 3}},
    {"/", uint8_e, 1, {200}, {3, 0, 4}, {0}, {66, 0, 0}},
    {"/", int16_e, 1, {-32768}, {-1, 2}, {-16384}, {-32768, -16384}},
    {"/", float32_e, 1, {1}, {2, 4, 8}, {0.015625}, {0.5, 0.125, 0.015625}},
    {"inv*", float32_e, 1, {1}, {2, 4, 8}, {4}, {2, 2, 4}},
    {"/", float32_e, 1, {nan_}, {-0.0}, {0.0}, {0.0}},
    {"/", float32_e, 1, {0}, {-2, nan_}, {nan_}, {-0.0, nan_}},
    {"inv*", float32_e, 1, {0}, {2, nan_, 8}, {0.0}, {0.0, 0.0, 0.0}},
    {"inv*", float32_e, 1, {4}, {2, -0.0, 5}, {0.0}, {0.5, -0.0, 0.0}},
    {"/", float32_e, 1, {-0.0}, {1, -1}, {0.0}, {-0.0, 0.0}},
    {"inv*", float32_e, 1, {0x1p66}, {0x1p-100, 1}, {0.0}, {0.0, 0.0}},
    {"/", float32_e, 1, {0x1p100}, {0x1p-40, 0x1p40}, {inf}, {inf, inf}},

    // Remainders.
    {"%", float32_e, 1, {3 * 16777216.0 - 4}, {3}, {2}, {2}},
    {"%", float32_e, 1, {1e10}, {3}, {256}, {256}},
    {"%", float32_e, 1, {-7}, {2.5}, {0.5}, {0.5}},
    {"%", float32_e, 1, {7}, {-2.5}, {-0.5}, {-0.5}},
    {"%", float32_e, 1, {-6}, {3}, {0.0}, {0.0}},
    {"%", float32_e, 1, {-0.0}, {3}, {0.0}, {0.0}},
    {"%", float32_e, 1, {5}, {inf}, {nan_}, {nan_}},
    {"%", float32_e, 1, {-1e-10}, {1}, {1}, {1}},
    {"rem", float32_e, 1, {-4}, {2}, {-0.0}, {-0.0}},
    {"rem", float32_e, 1, {-7}, {2.5}, {-2}, {-2}},
    {"rem", float32_e, 1, {5}, {inf}, {5}, {5}},
    {"rem", float32_e, 1, {5}, {-0.0}, {0.0}, {0.0}},
    {"swap%", float32_e, 1, {0}, {nan_}, {0.0}, {0.0}},
    {"swaprem", float32_e, 1, {-0.0}, {nan_}, {0.0}, {0.0}},
    {"%", int32_e, 1, {-7}, {3}, {2}, {2}},
    {"%", int32_e, 1, {7}, {-3}, {-2}, {-2}},
    {"rem", int32_e, 1, {7}, {-3}, {1}, {1}},
    {"%", int32_e, 1, {7}, {0, 5}, {0}, {0, 0}},
    {"%", int16_e, 1, {-32768}, {7}, {6}, {6}},
    {"rem", int16_e, 1, {-32768}, {-1}, {0}, {0}},
    {"swap%", int32_e, 1, {4}, {10, 7}, {1}, {2, 1}},

    // Divisors and multiples.
    {"gcd", int32_e, 1, {0}, {6, -4, 0}, {-2}, {6, -2, -2}},
    {"gcd", int32_e, 1, {12}, {18, -8, 0}, {-2}, {6, -2, -2}},
    {"gcd", int32_e, 1, {-5}, {0, 0}, {-5}, {-5, -5}},
    {"gcd", int16_e, 1, {32767}, {-32768}, {-1}, {-1}},
    {"gcd2", int32_e, 1, {0}, {12, 18, 27}, {3}, {12, 6, 3}},
    {"gcd2", int32_e, 1, {0}, {12, 0, 18}, {6}, {12, 12, 6}},
    {"gcd2", uint8_e, 1, {64}, {96}, {32}, {32}},
    {"lcm", uint8_e, 1, {1}, {200, 3, 11}, {88}, {200, 88, 88}},
    {"lcm", int32_e, 1, {2147483647}, {2147483646}, {-2147483646}, {-2147483646}},
    {"lcm", int32_e, 1, {1}, {4, 6, 10}, {60}, {4, 12, 60}},
    {"lcm", int32_e, 1, {-1}, {4, 6}, {-12}, {-4, -12}},
    {"lcm", int32_e, 1, {1}, {4, 0, 6}, {0}, {4, 0, 0}},
    {"lcm", int16_e, 1, {32767}, {32766}, {-32766}, {-32766}},
    {"lcm", int16_e, 1, {1}, {-6}, {6}, {6}},

    {"gcd", int32_e, 1, {-6}, {4}, {2}, {2}},
    {"gcd", int32_e, 1, {6}, {-4}, {-2}, {-2}},
    {"gcd", int32_e, 1, {-6}, {-4}, {-2}, {-2}},
    {"gcd", int32_e, 1, {-6}, {0}, {-6}, {-6}},
    {"gcd", int32_e, 1, {0}, {-6}, {-6}, {-6}},
    {"gcd", int32_e, 1, {0}, {0}, {0}, {0}},
    {"gcd", uint8_e, 1, {255}, {15}, {15}, {15}},
    {"lcm", int32_e, 1, {-4}, {6}, {-12}, {-12}},
    {"lcm", int32_e, 1, {4}, {-6}, {12}, {12}},
    {"lcm", int32_e, 1, {-4}, {-6}, {-12}, {-12}},
    {"lcm", int32_e, 1, {65536}, {65537}, {65536}, {65536}},
    {"lcm", int16_e, 1, {-32768}, {-32768}, {-32768}, {-32768}},
    {"lcm", int16_e, 1, {300}, {301}, {24764}, {24764}},
    {"lcm", uint8_e, 1, {16}, {17}, {16}, {16}},
    {"lcm", uint8_e, 1, {255}, {254}, {2}, {2}},

    // Bitwise and ordering.
    {"|", float32_e, 1, {2.9}, {4.1}, {6}, {6}},
    {"|", float32_e, 1, {-1.5}, {4}, {-1}, {-1}},
    {"|", float32_e, 1, {-0.5}, {-0.0}, {0.0}, {0.0}},
    {"&", float32_e, 1, {-1}, {5.7}, {5}, {5}},
    {"^", float32_e, 1, {-1}, {4}, {-5}, {-5}},
    {"|", float32_e, 1, {16777216}, {1, 2}, {16777218}, {16777216, 16777218}},
    {"^", int32_e, 1, {5}, {9, 9}, {5}, {12, 5}},
    {"max", float32_e, 1, {5}, {nan_, 3}, {3}, {nan_, 3}},
    {"max", float32_e, 1, {5}, {3, nan_}, {nan_}, {5, nan_}},
    {"max", float32_e, 1, {5}, {1, nan_, 0}, {0}, {5, nan_, 0}},
    {"max", float32_e, 1, {-inf}, {1, nan_, 2}, {2}, {1, nan_, 2}},
    {"min", float32_e, 1, {nan_}, {2, 1}, {1}, {2, 1}},
    {"max", float32_e, 1, {0.0}, {-0.0}, {-0.0}, {-0.0}},
    {"min", float32_e, 1, {-0.0}, {0.0}, {0.0}, {0.0}},
    {"max", uint8_e, 1, {200}, {100}, {200}, {200}},

    // Saturation, mean, hypotenuse: limited and rounded at every row.
    {"clip+", int16_e, 1, {0}, {30000, 30000, -30000}, {2767}, {30000, 32767, 2767}},
    {"clip-", int16_e, 1, {0}, {-30000, -30000, 30000}, {2767}, {30000, 32767, 2767}},
    {"clip+", int32_e, 1, {2147483647}, {1}, {2147483647}, {2147483647}},
    {"clip-", int32_e, 1, {i32min}, {1}, {i32min}, {i32min}},
    {"clip-", uint8_e, 1, {100}, {60, 60, 250}, {0}, {40, 0, 0}},
    {"clip+", float32_e, 1, {3e38}, {3e38}, {inf}, {inf}},
    {"avg", int32_e, 1, {1073741824}, {1073741824}, {-1073741824}, {-1073741824}},
    {"avg", int32_e, 1, {i32min}, {-1}, {1073741823}, {1073741823}},
    {"avg", int16_e, 1, {-3}, {0}, {-1}, {-1}},
    {"avg", uint8_e, 1, {0}, {255, 255}, {191}, {127, 191}},
    {"avg", float32_e, 1, {3e38}, {3e38}, {3e38}, {3e38}},
    {"hypot", uint8_e, 1, {255}, {255}, {104}, {104}},
    {"hypot", uint8_e, 1, {182}, {181}, {0}, {0}},
    {"hypot", int16_e, 1, {23170}, {23170}, {32767}, {32767}},
    {"hypot", int32_e, 1, {-46340}, {-1}, {46340}, {46340}},
    {"hypot", int32_e, 1, {65536}, {0}, {0}, {0}},
    {"hypot", int32_e, 1, {0}, {1, 1, 1, 1}, {1}, {1, 1, 1, 1}},
    {"hypot", float32_e, 1, {0x3p60}, {0x4p60}, {0x5p60}, {0x5p60}},
    {"hypot", float32_e, 1, {inf}, {nan_}, {nan_}, {nan_}},

    {"clip+", uint8_e, 1, {100}, {100, 100, 0}, {255}, {200, 255, 255}},
    {"avg", uint8_e, 1, {255}, {254}, {254}, {254}},
    {"avg", int16_e, 1, {-32768}, {-32767}, {-32767}, {-32767}},
    {"avg", float32_e, 1, {1}, {2}, {1.5}, {1.5}},
    {"hypot", uint8_e, 1, {3}, {4}, {5}, {5}},
    {"hypot", int16_e, 1, {-3}, {4}, {5}, {5}},
    {"hypot", int32_e, 1, {46340}, {0}, {46340}, {46340}},
    {"*>>8", int16_e, 1, {256}, {-12345}, {-12345}, {-12345}},
    {"*>>8", int32_e, 1, {-1}, {1}, {-1}, {-1}},
    {"^", int16_e, 1, {-1}, {1}, {-2}, {-2}},
    {"rem", float32_e, 1, {inf}, {2}, {nan_}, {nan_}},

    // Complex pairs.
    {"C.*", uint8_e, 1, {2, 3}, {4, 5}, {249, 22}, {249, 22}},
    {"C.*", float32_e, 1, {1, 2}, {3, 4, 1, 1}, {-15, 5}, {-5, 10, -15, 5}},
    {"C.*", float32_e, 1, {inf, 0}, {0, 1}, {nan_, inf}, {nan_, inf}},
    {"C.*", int16_e, 1, {255, 0}, {255, 0}, {-511, 0}, {-511, 0}},
    {"C.*", int32_e, 1, {0, 1}, {0, 1}, {-1, 0}, {-1, 0}},
    {"C.*conj", float32_e, 1, {1, 2}, {3, 4}, {11, 2}, {11, 2}},
    {"C.*conj", int32_e, 1, {1, 0}, {0, 1}, {0, -1}, {0, -1}},
    {"C.*conj", uint8_e, 1, {1, 0}, {0, 1, 0, 1}, {255, 0}, {0, 255, 255, 0}},
    {"C.*", int16_e, 1, {256, 0}, {256, 0}, {0, 0}, {0, 0}},
    {"C.*conj", uint8_e, 1, {3, 4}, {3, 4}, {25, 0}, {25, 0}},
    {"C.*conj", int16_e, 1, {3, 4}, {3, 4}, {25, 0}, {25, 0}},
    {"C./", uint8_e, 1, {3, 0}, {0, 1}, {0, 253}, {0, 253}},
    {"C./", uint8_e, 1, {1, 0}, {1, 1}, {0, 0}, {0, 0}},
    {"C./", int16_e, 1, {16384, 0}, {128, 128}, {0, 64}, {0, 64}},
    {"C./", int16_e, 1, {-32768, -32768}, {-1, 0}, {-32768, -32768}, {-32768, -32768}},
    {"C./", int16_e, 1, {100, 50}, {2, 0, 0, 0, 3, 1}, {0, 0}, {50, 25, 0, 0, 0, 0}},
    {"C./", int32_e, 1, {i32min, 0}, {-1, 0}, {i32min, 0}, {i32min, 0}},
    {"C./", float32_e, 1, {2, 0}, {4, 0, 8, 0, 16, 0}, {1.0 / 256, 0}, {0.5, 0, 1.0 / 16, 0, 1.0 / 256, 0}},
    {"C./", float32_e, 1, {nan_, 1}, {-0.0, -0.0}, {0.0, 0.0}, {0.0, 0.0}},
    {"C./conj", uint8_e, 1, {1, 2}, {3, 4}, {10, 247}, {10, 247}},
    {"C.inv*", float32_e, 1, {2, 0}, {4, 0, 8, 0, 16, 0}, {4, 0}, {2, 0, 4, 0, 4, 0}},
    {"C.inv*", float32_e, 1, {-0.0, -0.0}, {nan_, 1}, {0.0, 0.0}, {0.0, 0.0}},
    {"C.inv*", int32_e, 1, {3, 1}, {6, 7, 1, 1, 3, 3}, {0, 0}, {2, 1, 0, 0, 0, 0}},
    {"C.inv*", int32_e, 1, {0, 0}, {6, 7, 1, 1}, {0, 0}, {0, 0, 0, 0}},
    {"C.sq-", uint8_e, 1, {3, 1}, {1, 2}, {3, 252}, {3, 252}},
    {"C.sq-", int32_e, 1, {100000, 0}, {0, 0}, {1410065408, 0}, {1410065408, 0}},
    {"C.abs-", uint8_e, 1, {3, 1}, {1, 2}, {5, 0}, {5, 0}},
    {"C.abs-", int16_e, 1, {300, -200}, {-100, 100}, {-12144, 0}, {-12144, 0}},
    {"C.abs-", float32_e, 1, {3, 4}, {0, 0}, {25, 0}, {25, 0}},
    {"C.abs-", float32_e, 1, {inf, 0}, {0, 0}, {nan_, 0}, {nan_, 0}},
    {"C.abs-", float32_e, 1, {0, nan_}, {0, 0}, {0, 0}, {0, 0}},
    {"C.abs-", float32_e, 1, {nan_, 0}, {0, 0}, {nan_, 0}, {nan_, 0}},
    {"C.abs-", uint8_e, 2, {1, 2, 3, 4}, {5, 6, 7, 8, 9, 10, 11, 12}, {}, {32, 0, 32, 0, 117, 0, 73, 0}},
};

// The inputs that trap, overflow or hang in a naive implementation: each must
// give a number of the type and let the reduction go on.
const Worked mended[] = {
    {"/", int32_e, 1, {i32min}, {-1, 1}, {i32min}, {i32min, i32min}},
    {"div", int32_e, 1, {i32min}, {-1, 1}, {i32min}, {i32min, i32min}},
    {"inv*", int32_e, 1, {-1}, {i32min, 1}, {0}, {i32min, 0}},
    {"swapdiv", int32_e, 1, {-1}, {i32min, 1}, {0}, {i32min, 0}},
    {"%", int32_e, 1, {i32min}, {-1, 5}, {0}, {0, 0}},
    {"rem", int32_e, 1, {i32min}, {-1, 5}, {0}, {0, 0}},
    {"swap%", int32_e, 1, {-1}, {i32min}, {0}, {0}},
    {"swaprem", int32_e, 1, {-1}, {i32min}, {0}, {0}},
    {"gcd", int32_e, 1, {i32min}, {-1}, {-1}, {-1}},
    {"gcd", int32_e, 1, {-1}, {i32min}, {-1}, {-1}},
    {"gcd", int32_e, 1, {i32max}, {i32min}, {-1}, {-1}},
    {"lcm", int32_e, 1, {i32min}, {-1}, {i32min}, {i32min}},
    {"lcm", int32_e, 1, {-1}, {i32min}, {i32min}, {i32min}},
    {"lcm", int32_e, 1, {i32max}, {i32min}, {i32min}, {i32min}},
    {"/", int32_e, 1, {5}, {0}, {0}, {0}},
    {"inv*", int32_e, 1, {0}, {5}, {0}, {0}},
    {"%", int16_e, 1, {5}, {0}, {0}, {0}},
    {"swaprem", uint8_e, 1, {0}, {5}, {0}, {0}},
    // A divisor that is not (0, 0) but whose norm wraps to 0.
    {"C./", uint8_e, 1, {5, 7}, {16, 0, 3, 4}, {0, 0}, {0, 0, 0, 0}},
    {"C./", uint8_e, 1, {5, 7}, {16, 32}, {0, 0}, {0, 0}},
    {"C./", int16_e, 1, {5, 7}, {256, 0}, {0, 0}, {0, 0}},
    {"C./", int32_e, 1, {5, 7}, {65536, 65536}, {0, 0}, {0, 0}},
    {"C./conj", int32_e, 1, {5, 7}, {0, 65536}, {0, 0}, {0, 0}},
    {"C.inv*", int16_e, 1, {256, 256}, {5, 7}, {0, 0}, {0, 0}},
    {"C.inv*", int32_e, 1, {65536, 0}, {5, 7}, {0, 0}, {0, 0}},
    // gcd2 on negative operands ends; where its steps end by themselves the
    // result is theirs.
    {"gcd2", int32_e, 1, {0}, {-6}, {-6}, {-6}},
    {"gcd2", int32_e, 1, {-6}, {0}, {-6}, {-6}},
    {"gcd2", int32_e, 1, {-4}, {-8}, {-4}, {-4}},
    // Results out of range of the conversion: the most negative value.
    {"hypot", int16_e, 1, {-32768}, {-32768}, {-32768}, {-32768}},
    {"hypot", int16_e, 1, {30000}, {30000}, {-32768}, {-32768}},
    {"hypot", int32_e, 1, {46341}, {0}, {i32min}, {i32min}},
    {"|", float32_e, 1, {nan_}, {0}, {i32min}, {i32min}},
    {"|", float32_e, 1, {3e9}, {0}, {i32min}, {i32min}},
    {"&", float32_e, 1, {-inf}, {-1}, {i32min}, {i32min}},
    {"^", float32_e, 1, {-2147483648.0}, {0}, {i32min}, {i32min}},
};

TEST(Reductions, WorkedValues) {
    registry();
    // The row count is not in the table but follows from the number of values: the "C.abs-" case
    // of width 2 has 8 numbers, 8 / (2 * 2) = 2 rows. Results are compared bit for bit apart from
    // NaN, so 0.0 and -0.0 in the table are different answers. An example of rounding at each row
    // is "clip+" on int16: 0 + 30000 = 30000, 60000 is limited to 32767, and 32767 - 30000 = 2767.
    for (const Worked& w : worked) check_worked(w);
}

TEST(Reductions, InputsWithoutANaiveResult) {
    registry();
    // Many of these cases have a second row, to show that the reduction goes on after the awkward
    // one: (5, 7) divided by (16, 0) in uint8 has the norm 256, which wraps to 0 and gives (0, 0),
    // and the row (3, 4) then works on that.
    for (const Worked& w : mended) check_worked(w);
    // gcd2 ends for every sign combination, also where its steps alone would not.
    const Numop2* gcd2 = find2("gcd2");
    // All 12 * 11 = 132 combinations, each on two types. The results are not compared, only that
    // each call returns; a gcd2 that does not end would show as a test that never finishes.
    for (int32 a : {3, -3, 6, -6, -4, 12, -18, 1, -1, 0, i32min_, i32max_})
        for (int32 b : {3, -3, 4, -4, 18, -12, 1, -1, 0, i32min_, i32max_}) {
            // Fresh copies for each call, because the fold writes its result over acc.
            int32 acc = a, row = b;
            gcd2->fold<int32>(1, 1, &acc, &row);
            // The conversion keeps the low 16 bits, so the int32 minimum becomes 0 and the maximum
            // becomes -1 here; the small operands keep their values.
            int16 acc16 = int16(a), row16 = int16(b);
            gcd2->fold<int16>(1, 1, &acc16, &row16);
        }
}

}  // namespace
}  // namespace vexa
