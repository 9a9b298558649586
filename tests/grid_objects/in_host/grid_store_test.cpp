// #store: reading by index grids, replacing, and writing at put_at.
#include "grid_patch_support.hpp"

using namespace vxtest;

namespace {
struct StoreCase {
    int inlet;
    const char* msg;
    Lines want;  // what #print shows of the answers so far
};
}  // namespace

struct GridStoreTest : GridPatch {
    t_object* st = nullptr;
    t_object* pr = nullptr;
    void make(const std::string& text) {
        st = box(text);
        pr = printer();
        if (st) p.connect(st, 0, pr, 0);
    }
    void run(std::initializer_list<StoreCase> cases) {
        for (const StoreCase& c : cases) {
            p.send(st, c.inlet, c.msg);
            EXPECT_EQ(lines(pr), c.want) << "inlet " << c.inlet << ": " << c.msg << "\n" << con.text;
        }
    }
    // A stored (3, 4, 2) grid holding 0 .. 23.
    void make_342() {
        make("#store");
        p.send(st, 1, "3 4 2 # 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23");
    }
};

TEST_F(GridStoreTest, CreationAndBang) {
    make("#store");
    run({{0, "bang", {"Dim[]: 0"}}});
    make("#store 5");
    run({{0, "bang", {"Dim[]: 5"}}});
    make("@store (1 2 3)");
    run({{0, "bang", {"Dim[3]: 1 2 3"}}, {0, "bang", {"Dim[3]: 1 2 3"}}});
    make("#store (2 2 b # 1 2 3 4)");
    run({{0, "bang", {"Dim[2,2](uint8): ", "1 2", "3 4"}}});
    EXPECT_FALSE(p.obj("#store 1 2"));
    expect_error("[#store 1 2]: got 2 args instead of at least 0, at most 1");
    EXPECT_FALSE(p.obj("#store x"));
    expect_error("[#store x]: can't convert to grid: x");
    p.send(st, 0, "bang 1");
    expect_quiet();
}

TEST_F(GridStoreTest, IndexGridsAddressBlocks) {
    make_342();
    run({
        {0, "1 2", {"Dim[2]: 12 13"}},
        {0, "1", {"Dim[4,2]: ", " 8  9", "10 11", "12 13", "14 15"}},
        {0, "5 3 # 0 0 0 1 1 1 2 3 1 -1 -1 -1 7 9 3", {"Dim[5]:  0 11 23 23 11"}},
        {0, "2 1 # 2 -1", {"Dim[2,4,2]: ", "(16 17)(18 19)(20 21)(22 23)", "(16 17)(18 19)(20 21)(22 23)"}},
        {0, "0 #", {"Dim[3,4,2]: ", "( 0  1)( 2  3)( 4  5)( 6  7)", "( 8  9)(10 11)(12 13)(14 15)",
                    "(16 17)(18 19)(20 21)(22 23)"}},
        {0, "3 0 #", {"Dim[3,3,4,2]:  (not printed)"}},
        {0, "0 2 #", {"Dim[0,2]: "}},
        {0, "2 3 b # 1 2 1 2 3 0", {"Dim[2]: 13 22"}},
        {0, "2 3 s # 1 2 1 2 3 0", {"Dim[2]: 13 22"}},
    });
    expect_quiet();
}

// Each index vector's answer against the row-major position it names, for
// each index type, sizes powers of two and not, and coordinates that wrap.
TEST_F(GridStoreTest, IndicesAgainstAPlainWrap) {
    for (const char* dims : {"5 8", "8 4", "3 7"}) {
        int d0 = dims[0] - '0', d1 = dims[2] - '0';
        for (const char* type : {"b", "s", "i"}) {
            Patch q;
            t_object* s = q.obj(std::string("#store"));
            t_object* l = q.obj("#to_list");
            t_object* rec = q.obj("vxtest/record r");
            q.connect(s, 0, l, 0);
            q.connect(l, 0, rec, 0);
            std::string stored = std::string(dims) + " #";
            for (int i = 0; i < d0 * d1; i++) stored += " " + std::to_string(i * 3);
            q.send(s, 1, stored);
            std::string index = "40 2 " + std::string(type) + " #", want = "list";
            bool is_byte = type[0] == 'b';
            for (int v = 0; v < 40; v++) {
                int a = is_byte ? (v * 7) % 19 : v * 7 - 100, b = is_byte ? (v * 5) % 23 : 50 - v * 5;
                index += " " + std::to_string(a) + " " + std::to_string(b);
                int ra = ((a % d0) + d0) % d0, rb = ((b % d1) + d1) % d1;
                want += " " + std::to_string((ra * d1 + rb) * 3);
            }
            records.clear();
            q.send(s, 0, index);
            EXPECT_EQ(records_of(), Lines{want}) << dims << " " << type;
        }
    }
    expect_quiet();
}

TEST_F(GridStoreTest, RefusedIndexGrids) {
    make("#store");
    p.send(st, 0, "float 1");
    expect_error("[#store] inlet 0 method float: must have at least 1 dimension, got 0");
    p.send(st, 0, "0");
    expect_error("got 1 elements in last dimension, expecting <= 0");
    p.send(st, 0, "list f # 0");
    expect_error("[#store] inlet 0 method list: number type float32 not supported here");
    // byte indices reach 256 blocks, short ones 32768
    p.send(st, 1, "300 #");
    p.send(st, 0, "1 b # 0");
    expect_error("lastindexable=299 > ngreatest=255");
    std::string rows = "256 #";
    for (int i = 0; i < 256; i++) rows += " " + std::to_string(i);
    p.send(st, 1, rows);
    run({{0, "1 b # 255", {"Dim[]: 255"}}, {0, "2 1 b # 0 200", {"Dim[2]:   0 200"}}});
    p.send(st, 1, "32769 #");
    p.send(st, 0, "1 s # 0");
    expect_error("lastindexable=32768 > ngreatest=32767");
    p.send(st, 1, "32768 #");
    run({{0, "1 s # -1", {"Dim[]: 0"}}});
    p.send(st, 1, "10 #");
    run({{0, "1 b # 200", {"Dim[]: 0"}}});
    // 14 dimensions of index and 2 of the stored grid make 16
    p.send(st, 1, "2 2 #");
    p.send(st, 0, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 0 #");
    expect_error("too many dimensions");
    run({{0, "1 1 1 1 1 1 1 1 1 1 1 1 1 0 #", {"Dim[1,1,1,1,1,1,1,1,1,1,1,1,1,2,2]:  (not printed)"}}});
    expect_quiet();
}

// Indices typed with fractions round to the nearest, halves away from zero, then wrap.
TEST_F(GridStoreTest, FractionalIndicesRound) {
    make("#store (3 4 # 0 1 2 3 4 5 6 7 8 9 10 11)");
    run({
        {0, "1.5 2.5", {"Dim[]: 11"}},
        {0, "0.49 0.5", {"Dim[]: 1"}},
        {0, "-1.5 -0.5", {"Dim[]: 7"}},
        {0, "1 2 # 1.4 2.6", {"Dim[1]: 7"}},
        {0, "2 1 # 1.4 2.6", {"Dim[2,4]: ", "4 5 6 7", "0 1 2 3"}},  // rows 1 and 3, wrapped to 0
    });
    expect_quiet();
}

TEST_F(GridStoreTest, RightGridsReplaceTheStoredGrid) {
    make("#store");
    run({
        {1, "2 f # 1.5 2.5", {}},
        {0, "bang", {"Dim[2](float32):        1.5        2.5"}},
        {0, "1 # 1", {"Dim[](float32):        2.5"}},
        {1, "float 7", {}},
        {0, "bang", {"Dim[]: 7"}},
        {1, "bang", {}},
        {0, "bang", {"Dim[0]: "}},
    });
    // two right grids before the next left one: the second is used
    p.send(st, 1, "1 2");
    p.send(st, 1, "3 4 5");
    run({{0, "bang", {"Dim[3]: 3 4 5"}}});
}

// A right grid arriving while an answer streams does not disturb it: the
// answer finishes with the grid it began with.
TEST_F(GridStoreTest, PendingGridWaitsForTheNextIndexGrid) {
    make("#store (10 20 30 40)");
    t_object* src = box("vxtest/gsrc");
    p.connect(src, 0, st, 0);
    p.send(src, 0, "values 0 3");
    p.send(src, 0, "partial 1 2 1");
    p.send(st, 1, "1 2 3 4");
    p.send(src, 0, "more 1");
    EXPECT_EQ(lines(pr), (Lines{"Dim[2]: 10 40"}));
    p.send(src, 0, "send 2 1");
    EXPECT_EQ(lines(pr), (Lines{"Dim[2]: 1 4"}));
    // a refused index grid still brings the pending grid into use
    p.send(st, 1, "5 6");
    p.send(st, 0, "float 0");
    con.clear();
    run({{0, "bang", {"Dim[2]: 5 6"}}});
}

TEST_F(GridStoreTest, WritesAtPutAt) {
    const std::string zeros = "4 5 #";
    make("#store");
    p.send(st, 1, zeros);
    run({
        {1, "put_at 1", {}},
        {1, "7 8", {}},
        {0, "bang", {"Dim[4,5]: ", "0 7 8 0 0", "0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0"}},
        {1, "put_at 3 4", {}},
        {1, "float 9", {}},
        {1, "2 2 # 1 2 3 4", {}},
        {0, "bang", {"Dim[4,5]: ", "4 7 8 0 3", "0 0 0 0 0", "0 0 0 0 0", "2 0 0 0 1"}},
        {0, "op +", {}},
        {1, "2 2 # 1 2 3 4", {}},
        {0, "bang", {"Dim[4,5]: ", "8 7 8 0 6", "0 0 0 0 0", "0 0 0 0 0", "4 0 0 0 2"}},
        {0, "op put", {}},
        {1, "put_at", {}},
        {1, "4 5 # 1", {}},
        {0, "bang", {"Dim[4,5]: ", "1 1 1 1 1", "1 1 1 1 1", "1 1 1 1 1", "1 1 1 1 1"}},
        {1, "put_at 2", {}},
        {1, "5 # 1 2 3 4 5", {}},
        // put_at addresses the last axes: here column 2 of row 0
        {0, "0", {"Dim[5]: 4 5 1 2 3"}},
        {0, "1", {"Dim[5]: 1 1 1 1 1"}},
        {1, "put_at -1 6", {}},
        {1, "1 3 # 7 8 9", {}},
        {0, "3", {"Dim[5]: 1 7 8 9 1"}},
        // wider than the stored grid: cells are combined in arrival order
        {1, "put_at 0 0", {}},
        {1, "7 # 1 2 3 4 5 6 7", {}},
        {0, "0", {"Dim[5]: 6 7 3 4 5"}},
        {1, "reassign", {}},
        {1, "2 # 1 2", {}},
        {0, "bang", {"Dim[2]: 1 2"}},
    });
    expect_quiet();
}

// Writes of every shape against a plain loop over the region.
TEST_F(GridStoreTest, WritesAgainstAPlainLoop) {
    const int R0 = 4, R1 = 3, R2 = 5;
    struct { std::vector<int> at; std::vector<int> dims; } cases[] = {
        {{}, {4, 3, 5}}, {{1}, {3, 5}}, {{2, 1}, {5}}, {{1, 2, 3}, {2, 2, 4}}, {{-1, -1}, {2, 3}},
        {{3, 0, 0}, {2, 3, 5}}, {{0, 1, 0}, {6, 5}}, {{2}, {1}}, {{0, 0, 2}, {7}},
    };
    for (auto& c : cases) {
        Patch q;
        t_object* s = q.obj("#store");
        t_object* l = q.obj("#to_list");
        t_object* rec = q.obj("vxtest/record r");
        q.connect(s, 0, l, 0);
        q.connect(l, 0, rec, 0);
        std::vector<int> ref(R0 * R1 * R2);
        std::string stored = "4 3 5 #";
        for (int i = 0; i < R0 * R1 * R2; i++) stored += " " + std::to_string(ref[size_t(i)] = i);
        q.send(s, 1, stored);
        q.send(s, 0, "op +");
        std::string at = "put_at";
        for (int v : c.at) at += " " + std::to_string(v);
        q.send(s, 1, at);
        // the region, aligned to the last axes, every coordinate wrapped
        int full[3] = {1, 1, 1}, from[3] = {0, 0, 0};
        for (size_t i = 0; i < c.dims.size(); i++) full[3 - c.dims.size() + i] = c.dims[i];
        for (size_t i = 0; i < c.at.size(); i++) from[3 - c.at.size() + i] = c.at[i];
        std::string right;
        for (int v : c.dims) right += std::to_string(v) + " ";
        right += "#";
        int n = 0;
        for (int a = 0; a < full[0]; a++)
            for (int b = 0; b < full[1]; b++)
                for (int e = 0; e < full[2]; e++, n++) {
                    right += " " + std::to_string(100 + n);
                    int x = ((from[0] + a) % R0 + R0) % R0, y = ((from[1] + b) % R1 + R1) % R1,
                        z = ((from[2] + e) % R2 + R2) % R2;
                    ref[size_t((x * R1 + y) * R2 + z)] += 100 + n;
                }
        q.send(s, 1, right);
        records.clear();
        q.send(s, 0, "bang");
        std::string want = "list";
        for (int v : ref) want += " " + std::to_string(v);
        EXPECT_EQ(records_of(), Lines{want}) << at << " / " << right;
    }
    expect_quiet();
}

TEST_F(GridStoreTest, RefusedWritesChangeNothing) {
    make("#store (2 2 # 1 2 3 4)");
    p.send(st, 1, "put_at 0");
    p.send(st, 1, "2 f # 1 2");
    expect_error("[#store (2 2 # 1 2 3 4)] inlet 1 method list: same type please (in has float32; r has int32)");
    p.send(st, 1, "put_at 0 0 0");
    p.send(st, 1, "1 2");
    expect_error("stored grid dims (2) < length of put_at list (3)");
    p.send(st, 1, "put_at 0");
    p.send(st, 1, "1 1 2 # 5");
    expect_error("stored grid dims (2) < right inlet dims (3)");
    p.send(st, 0, "op gcd");
    p.send(st, 1, "list f # 1");
    con.clear();
    p.send(st, 0, "op sqrt");
    expect_error("method op: this Numop doesn't have two arguments");
    p.send(st, 0, "op nope");
    expect_error("method op: expected numop name, not 'nope'");
    p.send(st, 0, "op 3");
    expect_error("method op: expected numop (as symbol)");
    recorder(st);
    p.send(st, 0, "get op");
    EXPECT_EQ(records_of(), Lines{"op gcd"});
    run({{0, "bang", {"Dim[2,2]: ", "1 2", "3 4"}}});
    // put_at rounds halves away from zero: (2, -3) wraps to (0, 1)
    p.send(st, 0, "op put");
    p.send(st, 1, "put_at 1.5 -2.5");
    run({{1, "float 9", {}}, {0, "bang", {"Dim[2,2]: ", "1 9", "3 4"}}});
    p.send(st, 1, "put_at 3e9");
    expect_error("method put_at: value 3000000000.000000 is out of range");
    p.send(st, 1, "put_at 1 x");
    expect_error("method put_at: expected float, got x");
    // a refused put_at leaves the old write position
    run({{1, "float 5", {}}, {0, "bang", {"Dim[2,2]: ", "1 5", "3 4"}}});
    p.send(st, 1, "reassign 1");
    expect_error("method reassign: got 1 args instead of 0");
    // an operator without the stored type refuses every packet
    p.send(st, 1, "reassign");
    p.send(st, 1, "2 f # 1 2");
    p.send(st, 0, "op gcd");
    p.send(st, 1, "put_at 0");
    p.send(st, 1, "2 f # 5 6");
    expect_error("operator gcd does not support type float32");
    run({{0, "bang", {"Dim[2](float32):          1          2"}}});
}

TEST_F(GridStoreTest, NestedPutAtIsRefused) {
    t_object* s = box("#store (1 2)");
    std::vector<t_atom> inner = atoms("0");
    t_atom nested;
    atom_set_type(nested, A_LIST);
    nested.a_w.w_binbuf = list_new(1, inner.data());
    p.send(s, 1, gensym("put_at"), 1, &nested);
    list_free(nested.a_w.w_binbuf);
    expect_error("[#store (1 2)] inlet 1 method put_at: expected grid, got (0)");
}

// Blocks of more than 16 elements go out one by one, smaller ones gathered:
// both against the plain row-major slice, on a float32 stored grid.
TEST_F(GridStoreTest, BlocksOfEverySize) {
    const int D0 = 5, D1 = 4, D2 = 6;
    std::string stored = "5 4 6 f #";
    for (int i = 0; i < D0 * D1 * D2; i++) stored += " " + std::to_string(i) + ".5";
    struct { const char* index; std::vector<std::vector<int>> vectors; } cases[] = {
        {"3 1 # 4 -1 7", {{4}, {-1}, {7}}},            // blocks of 24
        {"2 2 # 1 3 -2 5", {{1, 3}, {-2, 5}}},         // blocks of 6
        {"2 3 # 0 0 0 4 3 5", {{0, 0, 0}, {4, 3, 5}}},  // single elements
    };
    for (auto& c : cases) {
        Patch q;
        t_object* s = q.obj("#store");
        t_object* l = q.obj("#to_list");
        t_object* rec = q.obj("vxtest/record r");
        q.connect(s, 0, l, 0);
        q.connect(l, 0, rec, 0);
        q.send(s, 1, stored);
        std::string want = "list";
        for (auto& v : c.vectors) {
            int lo[3] = {0, 0, 0}, hi[3] = {D0, D1, D2}, size[3] = {D0, D1, D2};
            for (size_t i = 0; i < v.size(); i++) {
                lo[i] = ((v[i] % size[i]) + size[i]) % size[i];
                hi[i] = lo[i] + 1;
            }
            for (int a = lo[0]; a < hi[0]; a++)
                for (int b = lo[1]; b < hi[1]; b++)
                    for (int e = lo[2]; e < hi[2]; e++) want += " " + std::to_string((a * D1 + b) * D2 + e) + ".5";
        }
        records.clear();
        q.send(s, 0, c.index);
        EXPECT_EQ(records_of(), Lines{want}) << c.index;
    }
    expect_quiet();
}

// A write can bring the pending grid in while an answer streams; the rest of
// the answer is then refused if its index type no longer reaches every block.
TEST_F(GridStoreTest, StoredGridReplacedDuringAnAnswer) {
    make("#store (1 2 3 4 5 6 7 8 9 10)");
    t_object* src = box("vxtest/gsrc");
    p.connect(src, 0, st, 0);
    p.send(src, 0, "outtype uint8");
    p.send(src, 0, "values 3 200");
    p.send(src, 0, "packets 1");
    p.send(src, 0, "partial 1 2 1");
    p.send(st, 1, "300 # 7");
    p.send(st, 1, "put_at 0");
    p.send(st, 1, "float 5");
    p.send(src, 0, "more 1");
    expect_error("lastindexable=299 > ngreatest=255");
    p.send(st, 1, "reassign");
    p.send(st, 1, "3 # 1 2 3");
    p.send(src, 0, "send 2 1");
    EXPECT_EQ(lines(pr), (Lines{"Dim[2]: 1 3"}));
}

// A stored axis of size 0 leaves nothing to address: answers read as zeros
// of the answer's shape, writes change nothing, and nothing outside the
// stored grid is touched (the sanitizer build checks the last part).
TEST_F(GridStoreTest, StoredAxesOfSizeZero) {
    make("#store");
    p.send(st, 1, "0 8 #");
    run({
        {0, "1 2 # 5 9", {"Dim[1]: 0"}},
        {0, "1", {"Dim[8]: 0 0 0 0 0 0 0 0"}},
        {0, "2 1 b # 3 200", {"Dim[2,8]: ", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0"}},
        {0, "bang", {"Dim[0,8]: "}},
        {1, "put_at 1 3", {}},
        {1, "2 2 # 1 2 3 4", {}},
        {0, "op +", {}},
        {1, "put_at", {}},
        {1, "0 8 #", {}},
        {0, "2 # 0 0", {"Dim[]: 0"}},
        {1, "reassign", {}},
        {1, "3 0 2 #", {}},
        {0, "1", {"Dim[0,2]: "}},
        {0, "2 2 # 1 7 -1 0", {"Dim[2,2]: ", "0 0", "0 0"}},
        {0, "1 3 s # 1 0 1", {"Dim[1]: 0"}},
    });
    expect_quiet();
}

// A stored grid sent whole into right inlets is held there, not copied: a
// later write into the source (put_at) or into a receiver that stores it
// must leave every other holder's values as they were sent.
TEST_F(GridStoreTest, RightGridsHeldFromAStoreKeepTheirValuesWhenEitherSideWrites) {
    struct Case {
        const char* receiver;
        const char* left;  // to the receiver's left inlet
        const char* shown;  // how it prints what it made of the right grid
    };
    const Case cases[] = {
        {"# +", "4 # 0 0 0 0", "Dim[4]: "},
        {"#store", "bang", "Dim[4]: "},
        {"#outer +", "1 # 0", "Dim[1,4]: "},  // a right grid kept by the shared helper
    };
    auto shown = [&](t_object* o) {  // a grid of two dimensions prints over two lines
        std::string s;
        for (const std::string& l : lines(o)) s += l;
        return s;
    };
    // The source feeds the receiver alone: a grid sent whole to one receiver
    // reaches it as the source's own memory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiver);
        st = box("#store (1 2 3 4)");
        t_object* rx = box(c.receiver);
        t_object* rp = printer();
        p.connect(st, 0, rx, 1);
        p.connect(rx, 0, rp, 0);
        p.send(st, 0, "bang");
        // the source written in place after the send
        p.send(st, 1, "put_at 1");
        p.send(st, 1, "2 # 20 30");
        p.send(rx, 0, c.left);
        EXPECT_EQ(shown(rp), std::string(c.shown) + "1 2 3 4") << con.text;
        // the written grid sent, then replaced by one of its own
        p.send(st, 0, "bang");
        p.send(rx, 0, c.left);
        EXPECT_EQ(shown(rp), std::string(c.shown) + " 1 20 30  4") << con.text;
        p.send(st, 1, "reassign");
        p.send(st, 1, "4 # 5 6 7 8");
        // the source's next grid is its own until it is sent
        p.send(rx, 0, c.left);
        EXPECT_EQ(shown(rp), std::string(c.shown) + " 1 20 30  4") << con.text;
        p.send(st, 0, "bang");
        p.send(st, 1, "put_at 0");
        p.send(st, 1, "1 # 50");
        p.send(rx, 0, c.left);
        EXPECT_EQ(shown(rp), std::string(c.shown) + "5 6 7 8") << con.text;
    }

    // The receiver writing into the grid it holds leaves the source's alone.
    st = box("#store (1 2 3 4)");
    t_object* rx = box("#store");
    t_object* rp = printer();
    p.connect(st, 0, rx, 1);
    p.connect(rx, 0, rp, 0);
    p.send(st, 0, "bang");
    p.send(rx, 0, "bang");
    EXPECT_EQ(lines(rp), (Lines{"Dim[4]: 1 2 3 4"}));
    p.send(rx, 1, "put_at 0");
    p.send(rx, 1, "1 # 9");
    p.send(rx, 0, "bang");
    EXPECT_EQ(lines(rp), (Lines{"Dim[4]: 9 2 3 4"}));
    p.send(st, 0, "bang");
    p.send(rx, 0, "bang");
    EXPECT_EQ(lines(rp), (Lines{"Dim[4]: 1 2 3 4"}));
}

// A held right grid still meets the slot's constraint first: a refused one
// from a store leaves the previous setting.
TEST_F(GridStoreTest, RightGridHeldFromAStoreIsCheckedFirst) {
    make("#store (3)");
    t_object* sc = kept_box("#scale_by");
    p.connect(st, 0, sc, 1);
    p.send(st, 0, "bang");
    p.send(sc, 0, "1 1 1 # 7");
    EXPECT_EQ(take().dims(), "Dim[3,3,1]") << con.text;
    p.send(st, 1, "1 2 # 5 5");
    p.send(st, 0, "bang");
    EXPECT_TRUE(con.has("expecting no more than one dimension")) << con.text;
    p.send(sc, 0, "1 1 1 # 7");
    EXPECT_EQ(take().dims(), "Dim[3,3,1]") << con.text;
}
