// The grid and its builders from lists, atoms and messages.
#include "support.hpp"
#include "vexa/grid_truncate.hpp"
#include "vexa/stream.hpp"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <sys/resource.h>

namespace vexa {

namespace {
// One row of the list syntax test: the text to parse, then the dimensions, the element type and
// the elements the grid must have, written as doubles whatever that type is.
struct ListCase {
    const char* text;
    Dim dim;
    NumberTypeE nt;
    std::vector<double> values;
};

// Widens the elements to double so that one table can serve several types. Use it only for the
// four streamed types: the default branch reads float32, and an int64 or float64 grid would land
// there.
std::vector<double> values_of(const Grid& g) {
    switch (g.nt) {
    case uint8_e: { auto v = elements<uint8>(g); return {v.begin(), v.end()}; }
    case int16_e: { auto v = elements<int16>(g); return {v.begin(), v.end()}; }
    case int32_e: { auto v = elements<int32>(g); return {v.begin(), v.end()}; }
    default: { auto v = elements<float32>(g); return {v.begin(), v.end()}; }
    }
}

class GridTest : public ::testing::Test {
protected:
    // Runs before each TEST_F, so the type names used in the lists can be looked up.
    void SetUp() override { fill_number_types(); }
};
}  // namespace

TEST_F(GridTest, ListSyntax) {
    // Sizes and an optional type stand before the #, values after it; without a # the values alone
    // set a single dimension. Too few values repeat from the start, so five elements from 1 2
    // become 1 2 1 2 1, and no values give zeros. For integer types and for sizes a fraction is
    // rounded, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    ListCase cases[] = {
        {"2 3 # 1 2 3 4 5 6", Dim(2, 3), int32_e, {1, 2, 3, 4, 5, 6}},
        {"2 3 f # 1.5", Dim(2, 3), float32_e, {1.5, 1.5, 1.5, 1.5, 1.5, 1.5}},
        {"3 # 1 2 3 4 5", Dim(3), int32_e, {1, 2, 3}},
        {"3 # 1 2 3 foo", Dim(3), int32_e, {1, 2, 3}},  // surplus never looked at
        {"5 # 1 2", Dim(5), int32_e, {1, 2, 1, 2, 1}},
        {"7 # 1 2 3", Dim(7), int32_e, {1, 2, 3, 1, 2, 3, 1}},
        {"4 #", Dim(4), int32_e, {0, 0, 0, 0}},
        {"#", Dim(), int32_e, {0}},
        {"# 7", Dim(), int32_e, {7}},
        {"0 # 1", Dim(0), int32_e, {}},
        {"1 2 3", Dim(3), int32_e, {1, 2, 3}},
        {"f 1 2 3", Dim(3), float32_e, {1, 2, 3}},
        {"", Dim(0), int32_e, {}},
        {"2.5 # 1 2 3", Dim(3), int32_e, {1, 2, 3}},
        {"-0.4 # 1", Dim(0), int32_e, {}},
        {"3 b # 255.4 -0.4 2.5", Dim(3), uint8_e, {255, 0, 3}},
        {"3 s # -32768.4 32767 -2.5", Dim(3), int16_e, {-32768, 32767, -3}},
        {"2 uint8 # 7", Dim(2), uint8_e, {7, 7}},
    };
    for (auto& c : cases) {
        Atoms a(c.text);
        // int32_e is the type used when the list names none.
        Grid g(a.argc(), a.argv(), int32_e);
        EXPECT_EQ(g.dim, c.dim) << c.text;
        EXPECT_EQ(g.nt, c.nt) << c.text;
        EXPECT_EQ(values_of(g), c.values) << c.text;
    }
}

TEST_F(GridTest, ListSyntaxFailures) {
    // The range is checked after rounding, and the message shows the rounded value: 255.5 is
    // refused as 256, while 255.4 passes in the test above. A symbol among the values that are
    // needed is refused, as foo is in the second of two places.
    struct Case { const char* text; const char* error; } cases[] = {
        {"2 2 l # 1", "type 'int64' not available here"},
        {"2 d # 1", "type 'float64' not available here"},
        {"2 x # 1", "unknown number type \"x\""},
        {"-1 # 1", "Dim: negative dimension"},
        {"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 # 1", "too many dimensions"},
        {"65537 65537 # 1",
         "grid too big: Dim[65537,65537] would have 4295098369 elements (at most 2147483647)"},
        {"3000000000 # 1", "value 3000000000.000000 is out of range"},
        {"3 b # 255.5", "value 256.000000 is out of range"},
        {"3 b # -0.5", "value -1.000000 is out of range"},
        {"3 s # 32767.5", "value 32768.000000 is out of range"},
        {"2 # 1 foo", "expected float, got foo"},
        {"2 # ( 1 2 ) 3", "expected float, got (1 2)"},
        {"( 1 2 ) # 3", "expected float, got (1 2)"},
        {"2 foo 3 # 1", "expected float, got foo"},
    };
    for (auto& c : cases) {
        Atoms a(c.text);
        EXPECT_EQ(barf_text([&] { Grid g(a.argc(), a.argv(), int32_e); }), c.error) << c.text;
    }
}

TEST_F(GridTest, FromAtom) {
    // A single number becomes a grid without dimensions and is truncated toward zero, so 3.7 gives
    // 3, whereas a list would round it to 4. An atom that is itself a list follows the list
    // syntax.
    struct Case { const char* text; Dim dim; std::vector<double> values; } cases[] = {
        {"3.7", Dim(), {3}},
        {"-3.7", Dim(), {-3}},
        {"5", Dim(), {5}},
        {"1e10", Dim(), {-2147483648.0}},  // truncation that does not fit: most negative
        {"nan", Dim(), {-2147483648.0}},
        {"( 2 2 # 1 2 )", Dim(2, 2), {1, 2, 1, 2}},
        {"( )", Dim(0), {}},
    };
    for (auto& c : cases) {
        Atoms a(c.text);
        Grid g(a[0]);
        EXPECT_EQ(g.dim, c.dim) << c.text;
        EXPECT_EQ(g.nt, int32_e) << c.text;
        EXPECT_EQ(values_of(g), c.values) << c.text;
    }
    Atoms sym("foo");
    EXPECT_EQ(barf_text([&] { Grid g(sym[0]); }), "can't convert to grid: foo");
}

TEST_F(GridTest, FromMsgTakesOneAtomAsAnAtom) {
    Atoms one("( 3 # 4 )"), two("2 # 9"), f("2.9");
    Grid a, b, c;
    // Three atoms in parentheses are one list atom, so the grid is int32 although float32 is
    // passed. The next call has three separate atoms and takes the type it is given.
    a.init_from_msg(one.argc(), one.argv(), float32_e);  // type unused for one atom
    b.init_from_msg(two.argc(), two.argv(), float32_e);
    c.init_from_msg(f.argc(), f.argv());
    EXPECT_EQ(a.nt, int32_e);
    EXPECT_EQ(values_of(a), (std::vector<double>{4, 4, 4}));
    EXPECT_EQ(b.nt, float32_e);
    EXPECT_EQ(values_of(b), (std::vector<double>{9, 9}));
    EXPECT_EQ(values_of(c), std::vector<double>{2});
    // from_msg returns a new grid that the caller owns; P deletes it at the end of the test.
    P<Grid> d = Grid::from_msg(two.argc(), two.argv());
    EXPECT_EQ(d->nt, int32_e);
    EXPECT_EQ(values_of(*d), (std::vector<double>{9, 9}));
    Atoms bad("2 # x");
    // The delete matters only if from_msg returns; when it raises, there is no grid to free.
    EXPECT_EQ(barf_text([&] { delete Grid::from_msg(bad.argc(), bad.argv()); }),
              "expected float, got x");
}

TEST_F(GridTest, BlockSizeAndCopies) {
    for (NumberTypeE nt : {uint8_e, int16_e, int32_e, int64_e, float32_e, float64_e}) {
        // The third argument asks for cleared memory, which the loop below checks byte by byte.
        Grid g(Dim(3, 5), nt, true);
        EXPECT_EQ(g.bytes(), 15 * number_type_bytes(nt));
        for (long i = 0; i < g.bytes(); i++) EXPECT_EQ(((uint8*)g)[i], 0);
        // The 16 spare bytes behind the last element are part of the block.
        ((uint8*)g)[g.bytes() + 15] = 1;
        P<Grid> d = g.dup();
        EXPECT_EQ(d->dim, g.dim);
        EXPECT_EQ(d->nt, nt);
    }
    // No dimensions means a product of 1, so a scalar still has one element of 4 bytes.
    Grid scalar(Dim(), float32_e);
    EXPECT_EQ(scalar.bytes(), 4);
    // A size of 0 leaves no elements, yet the 16 spare bytes must still be there to write to.
    Grid empty(Dim(4, 0), int32_e);
    EXPECT_EQ(empty.bytes(), 0);
    ((uint8*)empty)[15] = 1;
}

TEST_F(GridTest, RefusedInitKeepsTheGrid) {
    Atoms a("2 # 5 6");
    Grid g(a.argc(), a.argv());
    // 65536 * 65536 is 2^32 elements, above the limit of 2147483647. The refusal has to come
    // before the old block and dimensions are given up.
    EXPECT_NE(barf_text([&] { g.init(Dim(65536, 65536), uint8_e); }), "");
    EXPECT_EQ(g.dim, Dim(2));
    EXPECT_EQ(values_of(g), (std::vector<double>{5, 6}));
}

// The sanitizer's allocator does not return null: only the plain build can
// see a refused allocation.
#ifndef __SANITIZE_ADDRESS__
// Runs in a child whose address space is bounded; exits 0 when the refusal
// names the size and leaves the grid as it was.
static void allocate_beyond_the_limit() {
    rlimit r{rlim_t(1) << 32, rlim_t(1) << 32};  // 4 GiB
    setrlimit(RLIMIT_AS, &r);
    fill_number_types();
    Atoms a("2 # 5 6");
    Grid g(a.argc(), a.argv());
    // 2147483647 is still an allowed number of elements, so the size check lets it through and the
    // allocation itself has to fail: 8 bytes each make 17179869176, far above the 4 GiB limit.
    std::string t = barf_text([&] { g.init(Dim(2147483647), float64_e); });
    bool kept = g.dim == Dim(2) && values_of(g) == std::vector<double>{5, 6};
    // The exit code is how the child reports its result, so both conditions are folded into it.
    std::exit(t == "out of memory (?) trying to get 17179869176 bytes" && kept ? 0 : 1);
}

TEST(GridDeathTest, AnAllocationThatFailsIsRefusedWithItsSize) {
    // The call runs in a child process, which keeps the memory limit away from the other tests.
    EXPECT_EXIT(allocate_beyond_the_limit(), ::testing::ExitedWithCode(0), "");
}
#endif

TEST_F(GridTest, ToDim) {
    // The elements of the grid become the sizes, with floats truncated: 4.9 gives 4.
    Atoms a("3 # 240 320 3"), f("2 f # 4.9 2");
    EXPECT_EQ(Grid(a.argc(), a.argv()).to_dim(), Dim(240, 320, 3));
    EXPECT_EQ(Grid(f.argc(), f.argv()).to_dim(), Dim(4, 2));
    // The single value repeats to fill 16 elements, one more than a Dim can take.
    Atoms sixteen("16 # 1"), negative("2 # 1 -1");
    EXPECT_EQ(barf_text([&] { Grid(sixteen.argc(), sixteen.argv()).to_dim(); }), "too many dimensions");
    EXPECT_EQ(barf_text([&] { Grid(negative.argc(), negative.argv()).to_dim(); }),
              "Dim: negative dimension");
    EXPECT_EQ(Grid(Dim(0), int32_e).to_dim(), Dim());
}

// The dispatch over element types reads each type at its own width: a
// default that took an 8-byte grid for a 4-byte type would read other sizes
// (and from past the grid's end), and a list in a type no stream carries is
// refused before anything is written, whatever grid it was to replace.
TEST_F(GridTest, EveryElementTypeIsReadAtItsOwnWidth) {
    // Walks the whole type table, so a type added there is tested as well.
    for (int i = 0; i < number_type_table_end; i++) {
        NumberTypeE t = NumberTypeE(i);
        const char* name = number_type_name(t);
        Grid g(Dim(3), t);
        // The pointer handed to the lambda only carries the type: T is taken from its declaration
        // and the pointer is never read.
        long width = with_number_type(t, [&](auto* type) {
            using T = std::remove_pointer_t<decltype(type)>;
            T* e = g.as<T>();
            // 240, 1 and 3 fit every element type, uint8 included, so one expected Dim serves them
            // all.
            e[0] = T(240), e[1] = T(1), e[2] = T(3);
            return long(sizeof(T));
        });
        EXPECT_EQ(width, number_type_bytes(t)) << name;
        EXPECT_EQ(g.to_dim(), Dim(240, 1, 3)) << name;
        // The text is empty for a streamed type and is used again below, where the list must be
        // refused in the same words.
        std::string refusal = barf_text([&] { with_streamed_type(t, [](auto*) {}); });
        EXPECT_EQ(refusal, number_type_streamed(t) ? "" : "type '" + std::string(name) + "' not available here")
            << name;
        // The alias in the list overrides the int32_e passed below; for int64 the text is 2 l # 7
        // 8.
        Atoms a(std::string("2 ") + number_type_table[i].alias + " # 7 8");
        Atoms keep("2 # 5 6");
        Grid h(keep.argc(), keep.argv());
        std::string text = barf_text([&] { h.init_from_list(a.argc(), a.argv(), int32_e); });
        EXPECT_EQ(text, refusal) << name;
        if (number_type_streamed(t)) {
            EXPECT_EQ(h.nt, t) << name;
            EXPECT_EQ(values_of(h), (std::vector<double>{7, 8})) << name;
        } else {
            EXPECT_EQ(h.nt, int32_e) << name;
            // The old elements must survive, so the type has to be refused before the grid is
            // touched.
            EXPECT_EQ(values_of(h), (std::vector<double>{5, 6})) << name;
        }
    }
}

TEST(Truncate, TowardZeroMostNegativeWhenItDoesNotFit) {
    EXPECT_EQ((truncate_to<int16>(300.7f)), 300);
    // Narrowing to uint8 goes through int16 and keeps the low byte: 300 - 256 = 44.
    EXPECT_EQ(uint8(truncate_to<int16>(300.7f)), 44);
    EXPECT_EQ(uint8(truncate_to<int16>(-1.5f)), 255);
    EXPECT_EQ((truncate_to<int16>(-32768.9f)), -32768);
    // Truncation comes before the range test, so 32767.9 still fits as 32767, while 32768 does
    // not.
    EXPECT_EQ((truncate_to<int16>(32767.9f)), 32767);
    EXPECT_EQ((truncate_to<int16>(32768.0f)), -32768);
    EXPECT_EQ((truncate_to<int32>(2147483520.0f)), 2147483520);
    EXPECT_EQ((truncate_to<int32>(2147483648.0f)), INT32_MIN);
    EXPECT_EQ((truncate_to<int32>(NAN)), INT32_MIN);
    // An integer that does not fit also gives the most negative value, not its low 32 bits, which
    // would be 0 for 2^40.
    EXPECT_EQ((truncate_to<int32>(int64(1) << 40)), INT32_MIN);
    EXPECT_EQ((truncate_to<int32>(uint8(200))), 200);
}
}  // namespace vexa
