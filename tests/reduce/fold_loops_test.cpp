// The loop shapes alone, with element functions that expose any change of
// operand order, row order, column or pair counting: every width and row count
// that reaches a different path must give the plain left fold and scan, and
// touch nothing outside its rows.
#include "reduce/fold_loops.hpp"
#include "vexa/vexa.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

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

// Rounds at each step: any sum carried wider than float between rows shows.
struct FloatSum {
    static float32 f(float32 a, float32 b) { return a + b; }
};

const uint32 canary = 0xdeadbeefu;

template <class T>
struct Guarded {
    // Buffer of n elements with a guard element on each side.
    std::vector<T> v;
    explicit Guarded(long n, T guard) : v(n + 2, guard) {}
    T* data() { return v.data() + 1; }
    bool guards_intact(T guard) const { return v.front() == guard && v.back() == guard; }
};

TEST(FoldLoops, EveryShapeIsTheLeftFold) {
    for (long an = 0; an <= 9; an++)
        for (long n = 0; n <= 9; n++) {
            Guarded<uint32> as(an, canary), bs(an * n, canary);
            for (long j = 0; j < an; j++) as.data()[j] = uint32(1000 + j);
            for (long i = 0; i < an * n; i++) bs.data()[i] = uint32(i * 7 + 3);
            std::vector<uint32> want(as.data(), as.data() + an);
            for (long r = 0; r < n; r++)
                for (long j = 0; j < an; j++) want[j] = Horner::f(want[j], bs.data()[r * an + j]);
            std::vector<uint32> rows(bs.data(), bs.data() + an * n);

            fold_loop<Horner>(an, n, as.data(), bs.data());
            SCOPED_TRACE(testing::Message() << "an=" << an << " n=" << n);
            EXPECT_EQ(std::vector<uint32>(as.data(), as.data() + an), want);
            EXPECT_EQ(std::vector<uint32>(bs.data(), bs.data() + an * n), rows) << "fold wrote its rows";
            EXPECT_TRUE(as.guards_intact(canary));
            EXPECT_TRUE(bs.guards_intact(canary));
        }
}

TEST(FoldLoops, EveryShapeIsTheLeftScan) {
    for (long an = 0; an <= 9; an++)
        for (long n = 0; n <= 9; n++) {
            Guarded<uint32> as(an, canary), bs(an * n, canary);
            for (long j = 0; j < an; j++) as.data()[j] = uint32(1000 + j);
            for (long i = 0; i < an * n; i++) bs.data()[i] = uint32(i * 7 + 3);
            std::vector<uint32> want(bs.data(), bs.data() + an * n);
            for (long r = 0; r < n; r++)
                for (long j = 0; j < an; j++)
                    want[r * an + j] = Horner::f(r ? want[(r - 1) * an + j] : as.data()[j], want[r * an + j]);
            std::vector<uint32> seed(as.data(), as.data() + an);

            scan_loop<Horner>(an, n, as.data(), bs.data());
            SCOPED_TRACE(testing::Message() << "an=" << an << " n=" << n);
            EXPECT_EQ(std::vector<uint32>(bs.data(), bs.data() + an * n), want);
            EXPECT_EQ(std::vector<uint32>(as.data(), as.data() + an), seed) << "scan wrote its seed";
            EXPECT_TRUE(as.guards_intact(canary));
            EXPECT_TRUE(bs.guards_intact(canary));
        }
}

TEST(FoldLoops, PairsAreCountedAsElements) {
    typedef std::complex<int32> C;
    const C guard{int32(canary), int32(canary)};
    for (long an = 0; an <= 9; an++)
        for (long n = 0; n <= 9; n++) {
            Guarded<C> as(an, guard), bs(an * n, guard), sc(an * n, guard);
            for (long j = 0; j < an; j++) as.data()[j] = C(int32(j + 1), int32(-j));
            for (long i = 0; i < an * n; i++) sc.data()[i] = bs.data()[i] = C(int32(3 * i), int32(5 - i));
            std::vector<C> fold(as.data(), as.data() + an), scan(bs.data(), bs.data() + an * n);
            for (long r = 0; r < n; r++)
                for (long j = 0; j < an; j++) {
                    fold[j] = PairHorner::f(fold[j], bs.data()[r * an + j]);
                    scan[r * an + j] = PairHorner::f(r ? scan[(r - 1) * an + j] : as.data()[j], scan[r * an + j]);
                }

            scan_loop<PairHorner>(an, n, as.data(), sc.data());
            fold_loop<PairHorner>(an, n, as.data(), bs.data());
            SCOPED_TRACE(testing::Message() << "an=" << an << " n=" << n);
            EXPECT_EQ(std::vector<C>(as.data(), as.data() + an), fold);
            EXPECT_EQ(std::vector<C>(sc.data(), sc.data() + an * n), scan);
            EXPECT_TRUE(as.guards_intact(guard) && bs.guards_intact(guard) && sc.guards_intact(guard));
        }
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

}  // namespace
