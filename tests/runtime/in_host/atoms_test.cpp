// Atom conversions, atom comparison and the text forms.
#include "runtime_classes.hpp"
#include <cmath>
#include <limits>

using namespace vxtest;

static t_atom2 f(float v) { return t_atom2(A_FLOAT, v); }
static t_atom2 s(const char* name) { return t_atom2(A_SYMBOL, gensym(name)); }
static t_atom2 nested(const std::string& text) {
    std::vector<t_atom> v = atoms(text);
    t_atom2 a(A_LIST, 0);
    a.a_w.w_binbuf = list_new(int(v.size()), v.data());
    return a;
}

// Returns the text of the Barf thrown by a conversion to T. A conversion that succeeds gives
// "(converted)", so an unexpected success shows up as a readable mismatch.
template <class T> static std::string failure(const t_atom2& a) {
    try {
        vx::from_atom<T>(a);
    } catch (const Barf& b) {
        return b.text;
    }
    return "(converted)";
}

TEST(Conversions, IntegersRoundHalvesAwayFromZeroAndCheckTheRange) {
    EXPECT_EQ(uint8(f(255.4f)), 255);
    // Rounding comes before the range check: 255.5 becomes 256, and the message shows the rounded
    // value, not the one passed in. 255.4 rounds to 255 and still fits.
    EXPECT_EQ(failure<uint8>(f(255.5f)), "value 256.000000 is out of range");
    EXPECT_EQ(uint8(f(-0.4f)), 0);
    EXPECT_EQ(failure<uint8>(f(-0.5f)), "value -1.000000 is out of range");
    EXPECT_EQ(int16(f(-32768.4f)), -32768);
    EXPECT_EQ(failure<int16>(f(32767.5f)), "value 32768.000000 is out of range");
    // The largest float below 2^31 is 2147483520, because floats are 128 apart there. It is the
    // last value that an int32 can take from this side.
    float below = std::nextafter(2147483648.f, 0.f);
    EXPECT_EQ(int32(f(below)), int32(below));
    EXPECT_EQ(int32(f(-2147483648.f)), std::numeric_limits<int32>::min());
    // The two ends differ: -2^31 is itself an int32, while 2^31 is one more than the largest.
    EXPECT_EQ(failure<int32>(f(2147483648.f)), "value 2147483648.000000 is out of range");
    // Only the start is compared, since the full text spells out a number of 39 digits.
    EXPECT_EQ(failure<int32>(f(-3e38f)).rfind("value -3", 0), 0u);
    EXPECT_FALSE(bool(f(0.4f)));
    // For bool the range is 0 to 1 after rounding, so 1.49 becomes 1 and passes, while 1.5 becomes
    // 2 and is refused. Not every nonzero value is true: 0.4 rounds to 0.
    EXPECT_TRUE(bool(f(1.49f)));
    EXPECT_FALSE(bool(f(-0.4f)));
    EXPECT_EQ(failure<bool>(f(1.5f)), "value 2.000000 is out of range");
}

TEST(Conversions, NotANumberAndInfinitiesAreRefusedByIntegerTypes) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float v : {nan, inf, -inf}) {
        // NaN is the one value that differs from itself. It is tested first because it would also
        // fail v > 0 and be taken for -inf.
        std::string text = v != v ? "value nan is out of range" : v > 0 ? "value inf is out of range" : "value -inf is out of range";
        EXPECT_EQ(failure<int32>(f(v)), text);
        EXPECT_EQ(failure<int16>(f(v)), text);
        EXPECT_EQ(failure<uint8>(f(v)), text);
        EXPECT_EQ(failure<bool>(f(v)), text);
    }
    EXPECT_TRUE(std::isnan(float(f(nan))));  // a float stays a float
}

TEST(Conversions, WrongAtomTypes) {
    EXPECT_EQ(failure<float>(s("foo")), "expected float, got foo");
    EXPECT_EQ(failure<int32>(s("foo")), "expected float, got foo");
    EXPECT_EQ(failure<t_symbol*>(f(3)), "expected symbol, got 3");
    EXPECT_EQ(failure<std::string>(f(3)), "expected symbol, got 3");
    EXPECT_EQ(failure<t_binbuf*>(f(3)), "expected nested list, got 3");
    t_atom2 l = nested("1 2");
    EXPECT_EQ(failure<float>(l), "expected float, got (1 2)");
    // The conversion hands out the pointer held by the atom, not a copy of the list.
    EXPECT_EQ(vx::from_atom<t_binbuf*>(l), l.a_w.w_binbuf);
    EXPECT_EQ(std::string(s("abc")), "abc");
    list_free(l.a_w.w_binbuf);
}

TEST(Conversions, Comparison) {
    EXPECT_TRUE(s("a") == s("a"));
    // The types must agree as well: the number 1 is not the symbol "1".
    EXPECT_FALSE(f(1) == s("1"));
    EXPECT_TRUE(f(1) == f(1));
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(f(nan) == f(nan));
    // nested lists are interned: one buffer for each contents, at every depth
    t_atom2 l = nested("1 2"), m = nested("1 2"), o = nested("1 3");
    // Wraps one atom in a list of its own. Below, d is built around a fresh (1 2) and e around m,
    // so d == e holds only if both levels compare equal.
    auto around = [](t_atom2 inner) {
        t_atom2 a(A_LIST, 0);
        a.a_w.w_binbuf = list_new(1, &inner);
        return a;
    };
    t_atom2 d = around(nested("1 2")), e = around(m);
    EXPECT_TRUE(l == l);
    EXPECT_TRUE(l == m);
    EXPECT_FALSE(l == o);
    EXPECT_TRUE(d == e);
    EXPECT_FALSE(d == l);
    // Grid atoms have no equality, so == has to throw. Reaching ADD_FAILURE means that it returned
    // a result instead.
    t_atom2 g(A_GRID, 0);
    try {
        (void)(g == g);
        ADD_FAILURE();
    } catch (const Barf& b) {
        EXPECT_EQ(b.text, "don't know how to compare elements of type A_GRID");
    }
    for (t_atom2* a : {&l, &m, &o, &d, &e}) list_free(a->a_w.w_binbuf);
}

TEST(Text, AtomsAndTypeNames) {
    EXPECT_EQ(f(1000000).to_s(), "1e+06");
    EXPECT_EQ(f(0.5f).to_s(), "0.5");
    EXPECT_EQ(f(3).to_s(), "3");
    t_atom2 l = nested("1 a (2)");
    // Built by hand: the inner list, then the outer one around it.
    t_atom inner[1], outer[3];
    SETFLOAT(&inner[0], 2);
    SETFLOAT(&outer[0], 1);
    SETSYMBOL(&outer[1], gensym("a"));
    outer[2].a_type = A_LIST;
    outer[2].a_w.w_binbuf = list_new(1, inner);
    t_atom2 n(A_LIST, 0);
    n.a_w.w_binbuf = list_new(3, outer);
    EXPECT_EQ(n.to_s(), "(1 a (2))");
    // The two text forms differ in their brackets: to_s writes lists in parentheses, pd_oprint in
    // square brackets.
    std::ostringstream os;
    pd_oprint(os, 1, &n);
    EXPECT_EQ(os.str(), "[1 a [2]]");
    list_free(outer[2].a_w.w_binbuf);
    list_free(n.a_w.w_binbuf);
    list_free(l.a_w.w_binbuf);

    EXPECT_EQ(atomtype_to_s(12), "unknown:12");
    EXPECT_EQ(atomtype_to_s(A_GRIDOUT), "A_GRIDOUT");
    EXPECT_EQ(atomtype_to_s(A_SQCLOSE), "A_SQCLOSE");
    // The fallback text gives the type number in decimal: 0x1005 is 4101.
    EXPECT_EQ(atomtype_to_s(0x1005), "unknown:4101");
    t_atom2 blob(A_NULL, 0);
    atom_set_type(blob, 12);
    blob.a_w.w_gpointer = reinterpret_cast<t_gpointer*>(uintptr_t(0x1234));
    EXPECT_EQ(blob.to_s(), "\\\\a(unknown:12 0x1234)");
    t_atom2 semi(A_SEMI, 0), ptr(A_POINTER, reinterpret_cast<t_gpointer*>(uintptr_t(0xabc)));
    EXPECT_EQ(semi.to_s(), ";");
    EXPECT_EQ(ptr.to_s(), "\\\\p(0xabc)");
    EXPECT_EQ(t_atom2(A_DOLLAR, 2).to_s(), "$2");
    EXPECT_EQ(t_atom2(A_NULL, 0).to_s(), "\\\\a(A_NULL)");
    t_atom2 var(A_NULL, 0);
    atom_set_type(var, A_VAR);
    // The index packs a letter in the high byte and a number in the low one: 'x' is 0x78, so the
    // value is 0x781f. The expected text is the letter followed by the low byte in hex.
    var.a_w.w_index = ('x' << 8) | 0x1f;
    EXPECT_EQ(var.to_s(), "\\\\a(A_VAR x1f)");
    t_atom2 op(A_SYMBOL, gensym("+"));
    atom_set_type(op, A_OP);
    EXPECT_EQ(op.to_s(), "\\\\a(A_OP +)");
    std::ostringstream o2;
    t_atom list2[3] = {semi, ptr, blob};
    pd_oprint(o2, 3, list2);
    // Here pd_oprint leaves out the addresses that to_s includes for the same pointer and unknown
    // atoms.
    EXPECT_EQ(o2.str(), "; (pointer) (atom of type unknown:12)");
}

// Returns what was written before a failure, followed by the error text in angle brackets. A case
// can thus check both how far the output got and why it stopped: "%d %d" with the single atom 1
// gives "1 <not enough args>".
static std::string oprintf_atoms(const char* format, const std::string& args) {
    std::vector<t_atom> v = atoms(args);
    std::ostringstream os;
    try {
        pd_oprintf(os, format, int(v.size()), v.data());
    } catch (const Barf& b) {
        return os.str() + "<" + b.text + ">";
    }
    return os.str();
}

TEST(Text, PrintfOverAtoms) {
    // Each case holds a format, its atoms as text and the expected result. %d drops the fraction,
    // so 3.9 prints 3, where the integer conversions above would round to 4. A star takes its
    // width from the atoms first: "5 42" prints 42 in five columns, and a width of -4 aligns to
    // the left. A star value of 1e9 fits an int but exceeds the limit of 1024, while 1e30 already
    // fails the conversion to int, hence the two different messages. Atoms left over are ignored.
    struct Case { const char* format; const char* args; std::string out; } cases[] = {
        {"%d%%", "3.9", "3%"},
        {"%-4s|", "ab", "ab  |"},
        {"%*d", "5 42", "   42"},
        {"%.0f", "3", "3"},
        {"%c", "65", "A"},
        {"a%db", "1 2", "a1b"},
        {"%x %o %u", "255 8 -1", "ff 10 4294967295"},
        {"%.*f", "2 3.14159", "3.14"},
        {"%0000000000000000012d", "7", "000000000007"},
        {"%5%|", "", "%|"},
        {"%ld", "1", "<can't use length modifier 'l' in the context of pd>"},
        {"%p", "1", "<sorry, the format character 'p' is not supported yet, in \"%p\">"},
        {"x%-5p", "1", "x<sorry, the format character 'p' is not supported yet, in \"%-5p\">"},
        {"%d", "", "<not enough args>"},
        {"%d %d", "1", "1 <not enough args>"},
        {"%s", "1", "<expected symbol in $1>"},
        {"%d %f", "1 x", "1 <expected float in $2>"},
        // Mended: bounded fields, checked stars and values, no reading past the end.
        {"%", "1", "<format ends inside a conversion: \"%\">"},
        {"ab%-08.3", "1", "ab<format ends inside a conversion: \"%-08.3\">"},
        {"%2000d", "1", "<width too large in \"%2000d\" (at most 1024)>"},
        {"%.99999999999999999999f", "1", "<precision too large in \"%.99999999999999999999f\" (at most 1024)>"},
        {"%*d", "1e9 1", "<'*' value 1000000000 out of range in \"%*d\" (at most 1024)>"},
        {"%*d", "1e30 1", "<value 1000000015047466219876688855040.000000 is out of range>"},
        {"%d", "3e9", "<value 3000000000.000000 is out of range>"},
        {"%*d|", "-4 1", "1   |"},
    };
    for (const Case& c : cases) EXPECT_EQ(oprintf_atoms(c.format, c.args), c.out) << c.format;
    std::vector<t_atom> nan(1);
    // NaN has no integer value, so %d must throw rather than print something arbitrary.
    SETFLOAT(&nan[0], std::numeric_limits<float>::quiet_NaN());
    std::ostringstream os;
    EXPECT_THROW(pd_oprintf(os, "%d", 1, nan.data()), Barf);
}

TEST(Text, ArgumentReaders) {
    std::vector<t_atom> v = atoms("1 x");
    // The readers share this index and advance it past each atom they accept. After two reads it
    // equals the argument count, so the third read finds nothing left.
    int i = 0;
    EXPECT_EQ(eatfloat(2, v.data(), i), 1);
    EXPECT_EQ(eatsymbol(2, v.data(), i), gensym("x"));
    try {
        eatfloat(2, v.data(), i);
        ADD_FAILURE();
    } catch (const Barf& b) {
        EXPECT_EQ(b.text, "not enough args");
    }
    i = 1;
    try {
        eatfloat(2, v.data(), i);
        ADD_FAILURE();
    } catch (const Barf& b) {
        // The message counts arguments from 1, so index 1 is reported as $2.
        EXPECT_EQ(b.text, "expected float in $2");
    }
    // A refused atom is not consumed: the index still points at it.
    EXPECT_EQ(i, 1);
}

TEST(Text, FormattedTextHasNoLengthLimit) {
    std::string big(5000, 'x');
    std::ostringstream os;
    // The result is the number of characters written: 5000 plus the two angle brackets.
    EXPECT_EQ(oprintf(os, "<%s>", big.c_str()), 5002);
    EXPECT_EQ(os.str(), "<" + big + ">");
    EXPECT_EQ(symprintf("pd/%s", "print"), gensym("pd/print"));
    EXPECT_EQ(Barf("%s-%d", big.c_str(), 7).text, big + "-7");
    // The file, line and function passed to this constructor do not appear in the text.
    EXPECT_EQ(Barf(__FILE__, __LINE__, "f()", "n=%d", 3).text, "n=3");
}

TEST(Text, ConsoleReports) {
    Console console;
    std::vector<t_atom> v = atoms("1 foo");
    pd_post(nullptr, 2, v.data());
    pd_post("x", 2, v.data());
    Barf("broken").error(static_cast<BFObject*>(nullptr), 0, &s_bang);
    Barf("broken").error(static_cast<BFObject*>(nullptr), -1, nullptr);
    EXPECT_TRUE(console.has("1 foo\n")) << console.text;
    EXPECT_TRUE(console.has("x: 1 foo\n")) << console.text;
    EXPECT_TRUE(console.has("[???] inlet 0 method bang: broken")) << console.text;
    // The backslashes keep two question marks and the closing parenthesis from being read as a
    // trigraph; the string itself holds three plain question marks.
    EXPECT_TRUE(console.has("[???] inlet -1 method (?\?\?): broken")) << console.text;
}
