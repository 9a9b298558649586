// The loop shapes alone, with element functions that expose any change of
// operand order, row order, column or pair counting: every width and row count
// that reaches a different path must give the plain left fold and scan, and
// touch nothing outside its rows.
#include "reduce/fold_loops.hpp"
#include "vexa/vexa.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

namespace vexa {

namespace {

// Neither commutative nor associative: a result remembers every operand and
// where it stood.
struct Horner {
    static uint32 f(uint32 a, uint32 b) { return a * 31u + b; }
};

// A pair version: pairs must be combined as wholes, real with real.
struct PairHorner {
    typedef std::complex<int32> C;
    static C f(C a, C b) {
        return C(int32(uint32(a.real()) * 7u + uint32(b.imag())), int32(uint32(a.imag()) * 5u - uint32(b.real())));
    }
};

// Round at each step: any running value carried wider than float between rows
// shows. The mean is formed in double and rounded, as some operators do.
struct FloatSum {
    static float32 f(float32 a, float32 b) { return a + b; }
};
struct FloatMean {
    static float32 f(float32 a, float32 b) { return float32((double(a) + double(b)) * 0.5); }
};

template <class T>
struct Guarded {
    // Buffer of n elements with a guard element on each side.
    std::vector<T> v;
    explicit Guarded(long n, T guard) : v(n + 2, guard) {}
    T* data() { return v.data() + 1; }
    std::vector<T> body() const { return std::vector<T>(v.begin() + 1, v.end() - 1); }
    bool guards_intact(T guard) const { return v.front() == guard && v.back() == guard; }
};

// Widths that reach every path: the narrow ones, short wide rows, and rows of
// whole 64-byte blocks with and without a rest, for every element size here.
const long widths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 31, 64, 65, 130};

// Fold and scan over those widths and every row count from 0 to 9 (every count
// of leading rows and steps of four) against the plain loops.
template <class F, class T>
void check_every_shape(T (*make)(long), T guard) {
    for (long an : widths)
        for (long n = 0; n <= 9; n++) {
            Guarded<T> as(an, guard), bs(an * n, guard), sc(an * n, guard);
            for (long j = 0; j < an; j++) as.data()[j] = make(1000 + j);
            for (long i = 0; i < an * n; i++) sc.data()[i] = bs.data()[i] = make(i);
            const std::vector<T> seed = as.body(), rows = bs.body();
            std::vector<T> fold = seed, scan = rows;
            for (long r = 0; r < n; r++)
                for (long j = 0; j < an; j++) {
                    fold[j] = F::f(fold[j], rows[r * an + j]);
                    scan[r * an + j] = F::f(r ? scan[(r - 1) * an + j] : seed[j], scan[r * an + j]);
                }

            scan_loop<F>(an, n, as.data(), sc.data());
            EXPECT_EQ(as.body(), seed) << "scan wrote its seed";
            fold_loop<F>(an, n, as.data(), bs.data());
            SCOPED_TRACE(testing::Message() << "an=" << an << " n=" << n);
            EXPECT_EQ(as.body(), fold);
            EXPECT_EQ(sc.body(), scan);
            EXPECT_EQ(bs.body(), rows) << "fold wrote its rows";
            EXPECT_TRUE(as.guards_intact(guard) && bs.guards_intact(guard) && sc.guards_intact(guard));
        }
}

TEST(FoldLoops, EveryShapeIsTheLeftFoldAndScan) {
    check_every_shape<Horner, uint32>([](long i) { return uint32(i * 7 + 3); }, 0xdeadbeefu);
}

TEST(FoldLoops, PairsAreCountedAsElements) {
    typedef std::complex<int32> C;
    check_every_shape<PairHorner, C>([](long i) { return C(int32(3 * i), int32(5 - i)); },
                                     C(int32(0xdeadbeef), int32(0xdeadbeef)));
}

TEST(FoldLoops, FloatRunningValueIsRoundedEveryRow) {
    // 2^24 + 1 + 1 ... : each 1 is lost when rounded after every row, kept if
    // the running sum were held wider.
    for (long an = 1; an <= 9; an++) {
        const long n = 8;
        std::vector<float32> as(an, 16777216.0f), bs(an * n, 1.0f), sc(bs);
        fold_loop<FloatSum>(an, n, as.data(), bs.data());
        scan_loop<FloatSum>(an, n, std::vector<float32>(an, 16777216.0f).data(), sc.data());
        for (long j = 0; j < an; j++) EXPECT_EQ(as[j], 16777216.0f) << "an=" << an;
        for (float32 x : sc) EXPECT_EQ(x, 16777216.0f) << "an=" << an;
    }
}

TEST(FoldLoops, MeanFormedInDoubleIsRoundedEveryRow) {
    // Rounding the mean after every row or only at the end differs here.
    const float32 column[] = {3, -701856640, -5, -7, -1.76928883e-09f, -24.4349194f, 2.82772937e-12f, -13,
                              -0.0458691642f};
    const long n = 8;
    float32 want = column[0];
    for (long r = 1; r <= n; r++) want = FloatMean::f(want, column[r]);
    for (long an = 1; an <= 9; an++) {
        std::vector<float32> as(an, column[0]), bs(an * n), sc;
        for (long r = 0; r < n; r++)
            for (long j = 0; j < an; j++) bs[r * an + j] = column[r + 1];
        sc = bs;
        fold_loop<FloatMean>(an, n, as.data(), bs.data());
        scan_loop<FloatMean>(an, n, std::vector<float32>(an, column[0]).data(), sc.data());
        for (long j = 0; j < an; j++) {
            EXPECT_EQ(as[j], want) << "fold an=" << an;
            EXPECT_EQ(sc[(n - 1) * an + j], want) << "scan an=" << an;
        }
    }
}

}  // namespace
}  // namespace vexa
