// #fft against a plain DFT in double precision, over every mode and shape
// that matters: channels, odd sizes, size 1, one row at a time, real input
// and real output.
#include "grid_patch_support.hpp"
#include <cmath>
#include <complex>
#include <cstdio>

namespace vxtest {
namespace {

// Checks #fft by sending it grids as text and comparing what comes out with a direct sum over all
// inputs, which is slow but simple enough to serve as reference. test_values makes the input,
// list_text turns it into a message, transform sends it and takes the result, and expect_near
// compares that with the output of dft. Complex numbers travel as pairs of neighbouring floats,
// which complex_of and values_of convert. Settings such as sign, skip and real stay in the box
// between messages, so the order of sends within a test matters.
typedef std::complex<double> Cx;

// Deterministic values that are exact as float32.
Values test_values(long n, double seed = 0.7) {
    Values v;
    // The cast to float rounds before the value is widened again, so the reference works on the
    // same number a float32 grid holds. The i % 3 term adds 0, 0.25 or 0.5 in turn, and values
    // stay between -2 and 2.5.
    for (long i = 0; i < n; i++) v.push_back(double(float(std::sin(double(i) * 1.3 + seed) * 2 + 0.25 * double(i % 3))));
    return v;
}

// Writes a grid in list syntax: dims {2, 2} with values 1 2 3 4 become "2 2 f # 1 2 3 4".
std::string list_text(const std::vector<int>& dims, const Values& v) {
    std::string s;
    char buf[32];
    for (int d : dims) s += std::to_string(d) + " ";
    s += "f #";
    for (double x : v) {
        // Nine significant digits are enough to get the same float32 back from the text. The
        // longest output, with space, sign and a three-digit exponent, is 17 characters and fits
        // the buffer.
        std::snprintf(buf, sizeof buf, " %.9g", x);
        s += buf;
    }
    return s;
}

// The DFT over rows and columns (or along each row only) of every channel
// of a (rows, cols, chans) array of complex values.
std::vector<Cx> dft(const std::vector<Cx>& x, int rows, int cols, int chans, int sign, bool rows_only) {
    std::vector<Cx> y(x.size());
    for (int u = 0; u < rows; u++)
        for (int v = 0; v < cols; v++)
            for (int k = 0; k < chans; k++) {
                Cx sum = 0;
                // With rows_only the loop runs once, for r equal to u, so a row is summed from its
                // own values alone.
                for (int r = rows_only ? u : 0; r < (rows_only ? u + 1 : rows); r++)
                    for (int c = 0; c < cols; c++) {
                        // No scaling is applied in either direction. For example, with 1 row, 4
                        // columns, v = 1 and sign -1, column 1 has the angle pi / 2 and so the
                        // weight -i.
                        double a = 2 * M_PI * (rows_only ? 0.0 : double(u) * r / rows) + 2 * M_PI * double(v) * c / cols;
                        // Channels are interleaved within a pixel, so channel k of a pixel lies k
                        // places after its first.
                        sum += x[size_t((r * cols + c) * chans + k)] * std::polar(1.0, sign * a);
                    }
                y[size_t((u * cols + v) * chans + k)] = sum;
            }
    return y;
}

std::vector<Cx> complex_of(const Values& v) {
    std::vector<Cx> c;
    // The bound i + 1 keeps the pair inside the vector; a last value without a partner is dropped.
    for (size_t i = 0; i + 1 < v.size(); i += 2) c.push_back(Cx(v[i], v[i + 1]));
    return c;
}
Values values_of(const std::vector<Cx>& c) {
    Values v;
    for (const Cx& x : c) {
        v.push_back(x.real());
        v.push_back(x.imag());
    }
    return v;
}

// The tolerance grows with the largest wanted magnitude and with the square root of the count, as
// rounding errors do. With 100 values and a peak of 10 it is 1e-5 * 10 * 10 = 0.001. The scale is
// at least 1, so a result of zeros is still given some room. A fatal assertion here leaves only
// this helper, and the calling test goes on.
void expect_near(const Values& got, const Values& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    double scale = 1;
    for (double w : want) scale = std::max(scale, std::fabs(w));
    for (size_t i = 0; i < got.size(); i++)
        ASSERT_NEAR(got[i], want[i], 1e-5 * scale * std::sqrt(double(want.size()))) << what << " at " << i;
}

class FFT : public GridPatch {
protected:
    t_object* fft = nullptr;
    void make(const std::string& text = "#fft") { fft = kept_box(text); }
    KeptGrid transform(const std::vector<int>& dims, const Values& v) {
        p.send(fft, 0, list_text(dims, v));
        return take();
    }
    std::string dims_text(const std::vector<int>& dims) {
        std::string s = "Dim[";
        for (size_t i = 0; i < dims.size(); i++) s += (i ? "," : "") + std::to_string(dims[i]);
        return s + "]";
    }
};

TEST_F(FFT, ComplexTransformsMatchTheDft) {
    struct { std::vector<int> dims; int sign; int skip; } cases[] = {
        {{4, 4, 2}, -1, 0}, {{4, 4, 2}, 1, 0}, {{3, 5, 2}, -1, 0}, {{1, 1, 2}, -1, 0}, {{1, 7, 2}, 1, 0},
        {{2, 3, 4, 2}, -1, 0}, {{5, 2, 3, 2}, 1, 0},
        {{3, 5, 2}, -1, 1}, {{2, 4, 3, 2}, 1, 1}, {{1, 1, 2}, -1, 1}, {{4, 1, 2}, -1, 1}, {{3, 6, 2}, -1, 1},
        // lengths with a large prime factor, planned otherwise
        {{1, 17, 2}, -1, 0}, {{19, 4, 2}, 1, 0}, {{2, 34, 2, 2}, -1, 0}, {{3, 23, 2}, 1, 1}, {{23, 3, 2}, -1, 1},
    };
    make();
    for (const auto& c : cases) {
        p.send(fft, 0, "sign " + std::to_string(c.sign));
        p.send(fft, 0, "skip " + std::to_string(c.skip));
        int rows = c.dims[0], cols = c.dims[1], chans = c.dims.size() == 4 ? c.dims[2] : 1;
        // The seed depends on the shape, 3.5 for 3 x 5, so that output left over from a case of
        // another shape would not match.
        Values in = test_values(long(rows) * cols * chans * 2, rows + 0.1 * cols);
        KeptGrid g = transform(c.dims, in);
        std::string what = dims_text(c.dims) + " sign " + std::to_string(c.sign) + " skip " + std::to_string(c.skip);
        EXPECT_EQ(g.dims(), dims_text(c.dims)) << what;
        EXPECT_EQ(g.type(), "float32") << what;
        // The skip setting serves directly as rows_only: 1 means that the columns are not
        // transformed.
        expect_near(g.values, values_of(dft(complex_of(in), rows, cols, chans, c.sign, c.skip)), what);
    }
    expect_quiet();
}

TEST_F(FFT, RealForwardGivesTheFullSpectrum) {
    struct { std::vector<int> dims; } cases[] = {{{4, 6}}, {{3, 5}}, {{4, 6, 3}}, {{1, 1}}, {{5, 1}}, {{1, 4}},
                                                 {{1, 17}}, {{19, 2}}, {{2, 38, 2}}};
    make("#fft, real");
    for (const auto& c : cases) {
        int rows = c.dims[0], cols = c.dims[1], chans = c.dims.size() == 3 ? c.dims[2] : 1;
        Values in = test_values(long(rows) * cols * chans);
        KeptGrid g = transform(c.dims, in);
        // Real input gains a last dimension of 2 for the complex output: 4 x 6 x 3 gives
        // Dim[4,6,3,2].
        std::vector<int> od = c.dims;
        od.push_back(2);
        EXPECT_EQ(g.dims(), dims_text(od));
        // Each real value becomes a complex one with imaginary part 0, so the reference covers all
        // columns, including those past the middle.
        std::vector<Cx> x(in.begin(), in.end());
        expect_near(g.values, values_of(dft(x, rows, cols, chans, -1, false)), dims_text(c.dims));
    }
    expect_quiet();
}

// The inverse reads only the columns up to the middle: the rest follows from them.
TEST_F(FFT, RealInverseRoundTrips) {
    struct { std::vector<int> dims; } cases[] = {{{4, 6}}, {{3, 5}}, {{2, 4, 3}}, {{1, 1}}, {{1, 17}}, {{19, 6}}};
    make("#fft, real");
    // The inverse hangs on the output of the forward box, so one send yields both the spectrum and
    // the round trip.
    t_object* inverse = wire(fft, "#fft, real, sign 1");
    p.connect(inverse, 0, box("vxtest/gkeep back"), 0);
    for (const auto& c : cases) {
        int rows = c.dims[0], cols = c.dims[1], chans = c.dims.size() == 3 ? c.dims[2] : 1;
        Values in = test_values(long(rows) * cols * chans);
        p.send(fft, 0, list_text(c.dims, in));
        KeptGrid spectrum = take();
        KeptGrid back = take("back");
        EXPECT_EQ(back.dims(), dims_text(c.dims));
        Values want;
        // Neither direction divides by the size, so the round trip multiplies by rows * cols, 24
        // for 4 x 6. Channels are transformed separately and do not count.
        for (double x : in) want.push_back(x * rows * cols);
        expect_near(back.values, want, dims_text(c.dims));
        // other values in the columns past the middle change nothing
        Values changed = spectrum.values;
        // For 6 columns this alters columns 4 and 5, for 5 columns 3 and 4. With a single column
        // the loop has nothing to alter.
        for (int r = 0; r < rows; r++)
            for (int col = cols / 2 + 1; col < cols; col++)
                for (int k = 0; k < chans * 2; k++) changed[size_t((r * cols + col) * chans * 2 + k)] += 100;
        std::vector<int> sd = c.dims;
        sd.push_back(2);
        p.send(inverse, 0, list_text(sd, changed));
        expect_near(take("back").values, want, dims_text(c.dims) + " changed");
    }
    expect_quiet();
}

TEST_F(FFT, ForwardThenInverseScalesBySize) {
    make();
    t_object* inverse = wire(fft, "#fft, sign 1");
    p.connect(inverse, 0, box("vxtest/gkeep back"), 0);
    Values in = test_values(4 * 4 * 2);
    p.send(fft, 0, list_text({4, 4, 2}, in));
    take();
    Values want;
    for (double x : in) want.push_back(16 * x);
    expect_near(take("back").values, want, "x16");
}

// The received grid is the sender's: the transform must leave it as it was.
TEST_F(FFT, LeavesTheSendersGridAlone) {
    // The right inlet stores the grid and each bang sends it again. If the transform wrote into
    // what it received, the second bang would send altered values.
    t_object* store = box("#store");
    p.connect(store, 0, fft = kept_box("#fft, real, sign 1"), 0);
    Values spectrum = test_values(16 * 16 * 2);
    p.send(store, 1, list_text({16, 16, 2}, spectrum));
    p.send(store, 0, "bang");
    KeptGrid first = take();
    p.send(store, 0, "bang");
    // Compared without tolerance, since equal input through the same box and settings should
    // repeat exactly.
    EXPECT_EQ(take().values, first.values);
    expect_quiet();
}

TEST_F(FFT, EachGridGetsItsOwnPlan) {
    make();
    // The shape 4 x 4 x 2 returns after others, and 4 x 4 x 3 x 2 differs from it only in
    // channels, so a plan kept from the grid before would show up as wrong values.
    std::vector<std::vector<int>> shapes = {{4, 4, 2}, {3, 5, 2}, {4, 4, 2}, {4, 4, 3, 2}, {4, 4, 2}};
    for (const auto& d : shapes) {
        int chans = d.size() == 4 ? d[2] : 1;
        Values in = test_values(long(d[0]) * d[1] * chans * 2, double(d[1]));
        expect_near(transform(d, in).values, values_of(dft(complex_of(in), d[0], d[1], chans, -1, false)),
                    dims_text(d));
    }
    // From here the shape stays the same and only settings change, so a plan chosen by shape alone
    // would fail.
    Values in = test_values(4 * 4 * 2);
    p.send(fft, 0, "sign 1");
    expect_near(transform({4, 4, 2}, in).values, values_of(dft(complex_of(in), 4, 4, 1, 1, false)), "after sign");
    p.send(fft, 0, "skip 1");
    expect_near(transform({4, 4, 2}, in).values, values_of(dft(complex_of(in), 4, 4, 1, 1, true)), "after skip");
    // Real mode refuses skip 1, so skip goes back first. The sign is still 1, which makes this the
    // real inverse: complex input, and output without the last dimension.
    p.send(fft, 0, "skip 0");
    p.send(fft, 0, "real");
    Values spectrum = values_of(dft(std::vector<Cx>(in.begin(), in.begin() + 16), 4, 4, 1, -1, false));
    EXPECT_EQ(transform({4, 4, 2}, spectrum).dims(), "Dim[4,4]");
    expect_quiet();
}

// A grid that began in one mode and ends in another is checked again: a real
// grid read as complex would be read twice as far.
TEST_F(FFT, ModeChangedWhileAGridArrives) {
    t_object* src = box("vxtest/gsrc");
    p.connect(src, 0, fft = kept_box("#fft, real"), 0);
    p.send(src, 0, "outtype float32");
    p.send(src, 0, "datatype float32");
    // Sends 10 of the 24 values of a 4 x 6 grid, which is valid as real input. The remaining 14
    // follow after the mode has changed, when two dimensions are too few.
    p.send(src, 0, "partial 10 4 6");
    p.send(fft, 0, "real 0");
    p.send(src, 0, "more 14");
    expect_error("expecting 3 or 4 dimensions: rows,columns,channels?,complex");
    EXPECT_TRUE(got_nothing());
}

TEST_F(FFT, AttributesAndRefusals) {
    make();
    t_object* r = box("vxtest/record r");
    p.connect(fft, 0, r, 0);
    for (const char* a : {"sign", "skip", "real"}) p.send(fft, 0, std::string("get ") + a);
    // Without an argument, real switches the mode on, hence "real 1" among the wanted answers.
    p.send(fft, 0, "real");
    p.send(fft, 0, "get real");
    p.send(fft, 0, "real 0");
    // These are sent in complex mode with the default sign and skip. A lone number such as "3"
    // arrives as an int32 grid and is refused for its type.
    struct { const char* msg; const char* text; } refusals[] = {
        {"sign 0", "sign should be -1 or +1"},
        {"skip 2", "skip should be 0 or 1"},
        {"skip -1", "skip should be 0 or 1"},
        {"sign", "got 0 args instead of 1"},
        {"real 1 1", "got 2 args instead of at least 0, at most 1"},
        {"real 2", "value 2.000000 is out of range"},
        {"4 6 f # 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24",
         "expecting 3 or 4 dimensions: rows,columns,channels?,complex"},
        {"1 2 3 f # 1 2 3 4 5 6", "expecting Dim(...,2): real,imaginary (got 3)"},
        {"1 1 3 5 f # 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "expecting Dim(...,2): real,imaginary (got 5)"},
        {"2 2 2 b # 1 2 3 4 5 6 7 8", "number type uint8 not supported here"},
        {"3", "number type int32 not supported here"},
    };
    for (const auto& c : refusals) {
        p.send(fft, 0, c.msg);
        expect_error(c.text);
    }
    // Asked again after the refusals, to show that the rejected values did not replace the
    // settings.
    for (const char* a : {"sign", "skip"}) p.send(fft, 0, std::string("get ") + a);
    std::vector<std::string> want = {"r: sign -1", "r: skip 0", "r: real 0", "r: real 1", "r: sign -1", "r: skip 0"};
    EXPECT_EQ(records, want);
    // The next two refusals depend on real mode, and the first also on skip 1, which is then
    // undone so that the second grid fails for its dimensions alone.
    p.send(fft, 0, "real");
    p.send(fft, 0, "skip 1");
    p.send(fft, 0, list_text({2, 2}, {1, 2, 3, 4}));
    expect_error("can't do 1-D FFT in real mode, sorry");
    p.send(fft, 0, "skip 0");
    p.send(fft, 0, list_text({2, 2, 2, 2}, test_values(16)));
    expect_error("expecting 2 or 3 dimensions: rows,columns,channels?");
    p.send(fft, 0, "real 0");
    p.send(fft, 0, "0 3 2 f #");  // no elements: no data, no output
    EXPECT_TRUE(got_nothing());
    expect_quiet();
    // A box that refuses its creation arguments is not made, so the lookup gives null.
    EXPECT_EQ(p.obj("#fft 1"), nullptr);
    expect_error("[#fft 1]: got 1 args instead of 0");
}

// The receivers of the output change the settings while the transform runs
// (here at the announcement, through [t b]): the grid under way keeps the
// mode it began its transform in, the next one gets the new one.
TEST_F(FFT, ItsOwnOutputChangesTheSign) {
    make();
    // The chain turns the announced output into a bang, then the number 1, then a list "sign 1",
    // whose list selector is trimmed off so that it reaches #fft as a sign message.
    t_object* t = wire(fft, "t b");
    t_object* one = wire(t, "f 1");
    t_object* prepend = wire(one, "list prepend sign");
    p.connect(wire(prepend, "list trim"), 0, fft, 0);
    Values in = test_values(3 * 5 * 2);
    expect_near(transform({3, 5, 2}, in).values, values_of(dft(complex_of(in), 3, 5, 1, -1, false)), "first");
    // The same input now comes out with sign 1, set during the first transform.
    expect_near(transform({3, 5, 2}, in).values, values_of(dft(complex_of(in), 3, 5, 1, 1, false)), "second");
    expect_quiet();
}

// Fed back into itself through [t a a], the output finds the inlet busy with
// the grid it comes from: refused, and the transform goes on.
TEST_F(FFT, FedBackIntoItself) {
    make();
    // Outlet 1 is the right one, and [t a a] fires from right to left.
    p.connect(wire(fft, "t a a"), 1, fft, 0);
    Values in = test_values(2 * 3 * 3 * 2);
    expect_near(transform({2, 3, 3, 2}, in).values, values_of(dft(complex_of(in), 2, 3, 3, -1, false)), "out");
    expect_error("grid inlet aborting");
}

// Packets of odd sizes are gathered whole; a setting changed between them is
// the one the transform uses, with a plan made for it.
TEST_F(FFT, PacketsOfOddSizesAndASignBetweenThem) {
    t_object* src = box("vxtest/gsrc");
    p.connect(src, 0, fft = kept_box("#fft"), 0);
    Values in = test_values(3 * 5 * 3 * 2);
    std::string values = "values";
    for (double x : in) values += " " + std::to_string(x);
    for (const char* m : {"outtype float32", "datatype float32", "packets 1 7 3 300"}) p.send(src, 0, m);
    p.send(src, 0, values);
    // std::to_string writes six decimals, so the sent numbers differ slightly from the original
    // ones. The reference has to start from the rounded values.
    for (double& v : in) v = double(float(std::stod(std::to_string(v))));  // as the text gave them
    std::vector<Cx> x = complex_of(in);
    p.send(src, 0, "send 3 5 3 2");
    expect_near(take().values, values_of(dft(x, 3, 5, 3, -1, false)), "whole");
    // The grid has 3 * 5 * 3 * 2 = 90 values: 11 arrive before the setting changes and 79 after.
    p.send(src, 0, "partial 11 3 5 3 2");
    p.send(fft, 0, "sign 1");
    p.send(src, 0, "more 79");
    expect_near(take().values, values_of(dft(x, 3, 5, 3, 1, false)), "sign between packets");
    p.send(src, 0, "partial 11 3 5 3 2");
    p.send(fft, 0, "skip 1");
    p.send(src, 0, "more 79");
    // The sign is still 1 from the step before, so only skip is new here.
    expect_near(take().values, values_of(dft(x, 3, 5, 3, 1, true)), "skip between packets");
    expect_quiet();
}

}  // namespace
}  // namespace vxtest
