// #convolve in the host: both computing paths against a direct per-cell
// reference over every type, border modes, orientation and operator pairs;
// the begin checks and the kernel inlet.
#include "analysis_support.hpp"
#include <cmath>
#include <random>

using namespace vxtest;

namespace {

// Runs pictures through convolution boxes and compares each output with reference(), a slow loop
// written straight from the definition. Pic serves for both picture and kernel: H rows, W columns
// and S numbers per cell, stored row by row. dims_text() and values_text() turn it into message
// text, run() sends that to a new box, and expect_same() compares the numbers. The remaining tests
// use small worked pictures, refused input, attribute queries and settings changed while a picture
// is still arriving.
struct Pic {
    int H, W, S;
    std::vector<double> v;
};

std::string dims_text(const Pic& p) {
    std::string s = std::to_string(p.H) + " " + std::to_string(p.W);
    // A single number per cell is written without a third dimension, which also keeps kernels at
    // the two dimensions they must have.
    if (p.S > 1) s += " " + std::to_string(p.S);
    return s;
}

std::string values_text(const std::vector<double>& v) {
    std::ostringstream os;
    // The stream prints six significant digits, which is enough for the whole numbers and quarters
    // used here to survive the trip through text.
    for (double x : v) os << " " << x;
    return os.str();
}

// op(a, b) and fold(a, b) through the operator's own element function.
template <class T> T apply(Numop2* op, T a, T b) {
    // map() works in place on a run of one element; a is a by-value copy, so the caller's number
    // stays as it was.
    op->on(T()).map(1, &a, b);
    return a;
}

// The output of the definition: every cell of the kernel, in kernel-row
// order, folded onto the seed; no cell is left out here.
template <class T>
std::vector<double> reference(const Pic& p, const Pic& k, Numop2* op, Numop2* fold, double seed, bool wrap,
                              bool anti) {
    // With wrap the output is as large as the picture. Without it only positions where the whole
    // kernel fits count: 5 rows and a kernel of 3 give 5 - 3 + 1 = 3.
    int oy = wrap ? p.H : p.H - k.H + 1, ox = wrap ? p.W : p.W - k.W + 1;
    // The wrapped kernel is centred by (size - 1) / 2, so sizes 3 and 4 both start one cell before
    // the output cell. Without wrap the kernel starts at the cell itself.
    int my = wrap ? (k.H - 1) / 2 : 0, mx = wrap ? (k.W - 1) / 2 : 0;
    std::vector<double> out;
    for (int r = 0; r < oy; r++)
        for (int c = 0; c < ox; c++)
            for (int j = 0; j < p.S; j++) {
                // The running result is held in T, so integer overflow wraps at each step as the
                // element type does.
                T acc = T(seed);
                for (int y = 0; y < k.H; y++)
                    for (int x = 0; x < k.W; x++) {
                        // With anti the kernel is read forwards; without it the kernel is turned
                        // by half a circle, so a 2 by 3 kernel starts from index 5.
                        int ki = anti ? y * k.W + x : (k.H - 1 - y) * k.W + (k.W - 1 - x);
                        // In C++ the remainder of a negative number is negative, hence the second
                        // % : row -1 of 5 becomes 4. Without wrap the positions are already in
                        // range and this changes nothing.
                        int yy = ((r + y - my) % p.H + p.H) % p.H, xx = ((c + x - mx) % p.W + p.W) % p.W;
                        T t = T(p.v[size_t((yy * p.W + xx) * p.S + j)]);
                        // Operand order matters for pairs such as "-": the picture's number is on
                        // the left of op, and the running result is on the left of fold.
                        acc = apply<T>(fold, acc, apply<T>(op, t, T(k.v[size_t(ki)])));
                    }
                out.push_back(double(acc));
            }
    return out;
}

class Convolve : public AnalysisPatch {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from the same generator
    // state.
    std::mt19937 rng{12345};

    std::vector<double> random_values(NumberTypeE t, int n, int lo, int hi) {
        std::uniform_int_distribution<int> d(lo, hi);
        std::vector<double> v;
        // Quarters are exact in binary, so float input adds no rounding of its own.
        for (int i = 0; i < n; i++) v.push_back(t == float32_e ? d(rng) / 4.0 : double(d(rng)));
        return v;
    }
    // The picture through a new box, as the kept output.
    KeptGrid run(const std::string& box_text, const Pic& pic, const std::string& type) {
        // Each run adds a further box to the patch, so what earlier boxes sent is dropped before
        // the new output is taken.
        kept.clear();
        t_object* o = kept_box(box_text);
        p.send(o, 0, dims_text(pic) + " " + type + " #" + values_text(pic.v));
        return take();
    }
};

template <class T> void expect_same(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); i++) {
        // The float tolerance grows with the size of the number: 0.00001 near 0 and 0.001 at 99.
        // Integer results must match exactly.
        if (std::is_same_v<T, float32>)
            EXPECT_NEAR(got[i], want[i], 1e-5 * (1 + std::fabs(want[i]))) << what << " at " << i;
        else
            EXPECT_EQ(got[i], want[i]) << what << " at " << i;
    }
}

}  // namespace

// The default pair with no or a zero seed runs the row kernels, any other
// setting the general path; both must give the definition's numbers.
TEST_F(Convolve, MatchesTheDefinitionOnEveryTypeAndPath) {
    struct Setting {
        const char* ops;  // messages after creation
        const char* op;
        const char* fold;
        double seed;
    };
    // The ops text is appended to the box text, and each T in it stands for the type under test.
    // The seed column must repeat what ops sets, because reference() gets only that number.
    const Setting settings[] = {
        {"", "*", "+", 0},          {", seed (T # 0)", "*", "+", 0}, {", seed (T # 5)", "*", "+", 5},
        {", op - , fold max", "-", "max", 0}, {", op + , fold min , seed (T # 3)", "+", "min", 3},
        {", fold - , seed (T # 100)", "*", "-", 100}, {", op max , fold +", "max", "+", 0},
    };
    // Odd and even sizes are mixed to test the centring. The 5 by 6 kernel equals the picture, so
    // without wrap a single cell remains.
    const int kernels[][2] = {{3, 3}, {1, 1}, {2, 4}, {1, 3}, {5, 6}, {4, 2}};
    for (const char* type : {"uint8", "int16", "int32", "float32"}) {
        NumberTypeE t = NumberTypeE_find(type);
        // Bytes use their full range, so their products and sums overflow and wrap; the other
        // types stay small.
        int lo = t == uint8_e ? 0 : -40, hi = t == uint8_e ? 255 : 40;
        for (int S : {1, 3}) {
            Pic pic{5, 6, S, random_values(t, 5 * 6 * S, lo, hi)};
            for (auto& ks : kernels) {
                // kernel values favour 0, 1 and -1, the cases the kernels treat apart
                Pic k{ks[0], ks[1], 1, random_values(t == float32_e ? int32_e : t, ks[0] * ks[1], -2, 2)};
                // Bytes have no negative numbers, so -1 becomes 255 and -2 becomes 254, the same
                // values modulo 256.
                if (t == uint8_e)
                    for (double& x : k.v) x = x < 0 ? 255 + x + 1 : x;
                for (const Setting& s : settings)
                    for (bool wrap : {true, false})
                        for (bool anti : {true, false}) {
                            std::string ops = s.ops;
                            // Each pass replaces one T by the type name, which no longer matches
                            // "(T ", so the loop ends once none are left.
                            for (size_t at; (at = ops.find("(T ")) != std::string::npos;)
                                ops.replace(at + 1, 1, type);
                            std::string text = "#convolve (" + dims_text(k) + " " + type + " #" + values_text(k.v) +
                                               ") , wrap " + std::to_string(wrap) + " , anti " +
                                               std::to_string(anti) + " " + ops;
                            KeptGrid g = run(text, pic, type);
                            // The cast to a two-argument operator holds because the settings name
                            // only such operators; others, such as abs, must not be added here.
                            Numop2* op = static_cast<Numop2*>(numop_find(s.op));
                            Numop2* fold = static_cast<Numop2*>(numop_find(s.fold));
                            std::vector<double> want;
                            switch (t) {
                            case uint8_e: want = reference<uint8>(pic, k, op, fold, s.seed, wrap, anti); break;
                            case int16_e: want = reference<int16>(pic, k, op, fold, s.seed, wrap, anti); break;
                            case int32_e: want = reference<int32>(pic, k, op, fold, s.seed, wrap, anti); break;
                            default: want = reference<float32>(pic, k, op, fold, s.seed, wrap, anti); break;
                            }
                            // The values are doubles by now, so the template argument only chooses
                            // between tolerant and exact comparison; int32 serves all three
                            // integer types.
                            if (t == float32_e) expect_same<float32>(g.values, want, text);
                            else expect_same<int32>(g.values, want, text);
                            EXPECT_EQ(g.type(), type) << text;
                            int oy = wrap ? 5 : 5 - ks[0] + 1, ox = wrap ? 6 : 6 - ks[1] + 1;
                            EXPECT_EQ(g.dim[0], oy) << text;
                            EXPECT_EQ(g.dim[1], ox) << text;
                            // There are 1344 combinations, so the test stops at the first bad one
                            // instead of flooding the report.
                            if (HasFailure()) return;
                        }
            }
        }
    }
    expect_quiet();
}

TEST_F(Convolve, Examples) {
    struct Case {
        const char* box;
        const char* pic;
        const char* dims;
        Values out;
    };
    // Worked by hand: kernel 1 2 3 over 0 10 0 sees 0 0 10 at the first cell, giving 30. Byte 255
    // acts as -1, since 2 * 255 = 510 wraps to 254. Negating -32768 does not fit in int16 and
    // gives -32768 again. 1073741824 * 4 is 2^32 and wraps to 0, which leaves 3. A 0 by 0 kernel
    // over a 0 by 2 picture gives 0 - 0 + 1 = 1 row and 2 - 0 + 1 = 3 columns.
    const Case cases[] = {
        // the default kernel is one 0: an empty plan and zeros
        {"#convolve", "2 3 # 1 2 3 4 5 6", "Dim[2,3]", {0, 0, 0, 0, 0, 0}},
        {"#convolve (1 3 # 1 2 3)", "1 3 # 0 10 0", "Dim[1,3]", {30, 20, 10}},
        {"#convolve (1 3 # 1 2 3) , anti 0", "1 3 # 0 10 0", "Dim[1,3]", {10, 20, 30}},
        {"#convolve (1 2 # 1 10) , wrap 0", "1 3 # 1 2 3", "Dim[1,2]", {21, 32}},
        // even sizes: the origin is the upper left of the middle cells
        {"#convolve (2 2 # 1 0 0 0)", "2 2 # 1 2 3 4", "Dim[2,2]", {1, 2, 3, 4}},
        {"#convolve (2 2 # 0 0 0 1)", "2 2 # 1 2 3 4", "Dim[2,2]", {4, 3, 2, 1}},
        {"#convolve (1 1 s # -1)", "1 3 s # -32768 32767 0", "Dim[1,3]", {-32768, -32767, 0}},
        {"#convolve (1 1 b # 255)", "1 3 b # 1 2 255", "Dim[1,3]", {255, 254, 1}},
        {"#convolve (1 2 # 4 1) , wrap 0", "1 2 # 1073741824 3", "Dim[1,1]", {3}},
        {"#convolve (1 2 # 4 1) , wrap 0 , seed 1", "1 2 # 1073741824 3", "Dim[1,1]", {4}},
        {"#convolve (1 1 f # -1)", "1 2 f # 0 2.5", "Dim[1,2]", {0, -2.5}},
        {"#convolve (3 3 # 1 1 1 1 1 1 1 1 1) , wrap 0", "3 3 # 1 2 3 4 5 6 7 8 9", "Dim[1,1]", {45}},
        // a kernel with a size of 0: no cell, only the seed, one column wider
        {"#convolve , b (1 0 #) , wrap 0 , seed 7", "1 2 # 1 2", "Dim[1,3]", {7, 7, 7}},
        // an empty picture with such a kernel still completes its output
        {"#convolve , b (0 0 #) , wrap 0 , seed 9", "0 2 # ", "Dim[1,3]", {9, 9, 9}},
        {"#convolve (1 1 # 2)", "2 2 0 # ", "Dim[2,2,0]", {}},
    };
    for (const Case& c : cases) {
        kept.clear();
        con.clear();
        t_object* o = kept_box(c.box);
        p.send(o, 0, c.pic);
        KeptGrid g = take();
        EXPECT_EQ(g.dims(), c.dims) << c.box << " <- " << c.pic << "\n" << con.text;
        EXPECT_EQ(g.values, c.out) << c.box << " <- " << c.pic << "\n" << con.text;
    }
}

TEST_F(Convolve, FloatNegationFlipsTheSignOfZero) {
    t_object* o = kept_box("#convolve (1 1 f # -1)");
    p.send(o, 0, "1 1 f # 0");
    KeptGrid g = take();
    ASSERT_EQ(g.values.size(), 1u);
    // Negative zero compares equal to zero, so only the sign bit can show the difference.
    EXPECT_TRUE(std::signbit(g.values[0]));
}

TEST_F(Convolve, RefusedPicturesAndKernels) {
    // The kernel may not be larger than the picture even with wrap on, as the 3 by 1 kernel shows.
    // A one-argument operator is refused as soon as it is set, whereas an operator that lacks the
    // type is reported when a picture arrives.
    expect_refusals(
        {
            {"#convolve", 0, "2 2 f # 1 2 3 4", "same type please (in has float32; b has int32)"},
            {"#convolve , seed (f # 1)", 0, "2 2 # 1 2 3 4", "same type please (in has int32; seed has float32)"},
            {"#convolve", 0, "3 # 1 2 3", "left grid has less than two dimensions"},
            {"#convolve", 0, "float 5", "left grid has less than two dimensions"},
            {"#convolve , seed (1 # 1)", 0, "2 2 # 1 2 3 4", "seed must be scalar"},
            {"#convolve (3 1 # 1 1 1)", 0, "2 2 # 1 2 3 4", "grid too small (y): 2 < 3"},
            {"#convolve (1 3 # 1 1 1) , wrap 0", 0, "2 2 # 1 2 3 4", "grid too small (x): 2 < 3"},
            {"#convolve", 1, "2 2 2 # 1", "a kernel has two dimensions (rows columns), not 3"},
            {"#convolve", 1, "float 5", "a kernel has two dimensions (rows columns), not 0"},
            {"#convolve", 1, "3 4 5", "a kernel has two dimensions (rows columns), not 1"},
            {"#convolve", 0, "b 5", "a kernel has two dimensions (rows columns), not 0"},
            {"#convolve", 0, "op abs", "this Numop doesn't have two arguments"},
            {"#convolve", 0, "wrap 2", "value 2.000000 is out of range"},
            {"#convolve (1 1 f # 1) , op gcd", 0, "1 1 f # 3", "operator gcd does not support type float32"},
            {"#convolve (1 1 f # 1) , op * , fold gcd", 0, "1 1 f # 3", "operator gcd does not support type float32"},
            // pairs of numbers cannot be taken one number at a time
            {"#convolve (1 1 # 2) , op C.*", 0, "1 2 # 3 4", "works on groups of 2 numbers"},
            {"#convolve (1 1 # 2) , fold C.*", 0, "1 2 # 3 4", "works on groups of 2 numbers"},
        },
        nullptr, [this](t_object* o, const Refusal& c) {
            // the object keeps working with what it held
            if (c.inlet == 1 || c.msg[0] == 'b') {
                // Applies to refused kernels, whether sent to the right inlet or as a b message.
                // The console still holds the refusal, so it is cleared before an int32 picture
                // proves that the old int32 kernel is still in place.
                con.clear();
                p.send(o, 0, "2 2 # 1 2 3 4");
                EXPECT_TRUE(con.text.empty()) << c.box << ": " << con.text;
            }
        });
}

TEST_F(Convolve, CreationArguments) {
    EXPECT_FALSE(p.obj("#convolve 1 2"));
    EXPECT_TRUE(con.has("got 2 args instead of at least 0, at most 1")) << con.text;
    EXPECT_FALSE(p.obj("#convolve (3 # 1 2 3)"));
    EXPECT_TRUE(con.has("a kernel has two dimensions (rows columns), not 1")) << con.text;
    EXPECT_FALSE(p.obj("#convolve 4"));
    con.clear();
    t_object* o = box("#convolve");
    p.connect(o, 0, box("vxtest/record r"), 0);
    for (const char* a : {"op", "fold", "wrap", "anti", "b", "seed"}) p.send(o, 0, std::string("get ") + a);
    p.send(o, 0, "seed 0");
    p.send(o, 0, "get seed");
    // For b and seed the answer tells whether one is set, not its value: the default kernel holds
    // a 0 yet reads 1, and seed reads 1 once a seed of 0 has been sent.
    EXPECT_EQ(records_of(), (Lines{"op *", "fold +", "wrap 1", "anti 1", "b 1", "seed 0", "seed 1"}));
    p.send(o, 0, "get nothing");
    expect_error("unknown attr nothing");
}

TEST_F(Convolve, KernelFromTheRightInletAppliesToTheNextPicture) {
    t_object* src = box("vxtest/gsrc");
    t_object* o = kept_box("#convolve");
    p.connect(src, 0, o, 1);
    p.send(src, 0, "values 1 2");
    // One number per packet forces the box to collect the kernel across several deliveries.
    p.send(src, 0, "packets 1");
    p.send(src, 0, "send 1 2");  // the kernel 1 2, one number per packet
    p.send(o, 0, "1 3 # 1 10 100");
    // The two-column kernel starts at the cell itself: 1 + 2 * 10 = 21, 10 + 2 * 100 = 210, and
    // the last cell wraps to the first column, 100 + 2 * 1 = 102.
    EXPECT_EQ(take().values, (Values{21, 210, 102}));
}

TEST_F(Convolve, AKernelArrivingDuringAPictureWaitsForTheNext) {
    // [gsrc] sends the picture in two packets; between them a new kernel
    // arrives: the rows are computed with the one the picture began with
    t_object* src = box("vxtest/gsrc");
    t_object* o = kept_box("#convolve (1 1 # 2)");
    p.connect(src, 0, o, 0);
    p.send(src, 0, "values 1 2 3 4");
    // Two of the four numbers go out, which is the first row; "more 2" later completes the
    // picture.
    p.send(src, 0, "partial 2 2 2");
    // This kernel differs in both size and type, so using it too early could not give the doubled
    // values expected below.
    p.send(o, 1, "3 3 f # 1");
    p.send(src, 0, "more 2");
    EXPECT_EQ(take().values, (Values{2, 4, 6, 8}));
    // a shrunk output stays shrunk when wrap changes before its rows are out
    p.send(o, 1, "1 2 # 1 1");
    p.send(o, 0, "wrap 0");
    p.send(src, 0, "partial 2 2 2");
    // The output was begun as 2 by 1 without wrap, and both rows must keep that setting: 1 + 2 = 3
    // and 3 + 4 = 7.
    p.send(o, 0, "wrap 1");
    p.send(src, 0, "more 2");
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[2,1]");
    EXPECT_EQ(g.values, (Values{3, 7}));
    expect_quiet();
}
