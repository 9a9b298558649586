// #expr in the host: what the compiler refuses, the code it makes, what the
// evaluator sends, and texts that must fail cleanly instead of hurting the host.
#include "host_test.hpp"
#include "utilities/expr.hpp"
#include <cmath>
#include <random>

using namespace vxtest;

namespace {

// A test compares whole runs of recorded messages at once, so a missing, extra or reordered line
// fails it.
typedef std::vector<std::string> Lines;

// Shared set-up: expr() builds a box and wires each outlet to a recorder, a test sends messages,
// take() drains what arrived, and expect_error() drains the console. The record list is not part
// of the fixture, so it is emptied before each test.
class Expr : public ::testing::Test {
protected:
    Patch p;
    Console con;
    void SetUp() override { records.clear(); }

    // An #expr box whose outlet k feeds [vxtest/record oK].
    t_object* expr(const std::string& text) {
        // The check is non-fatal because a function that returns a value cannot use the fatal
        // form, so a null result reaches the caller. Loops over cases skip such a row.
        t_object* o = p.obj("#expr " + text);
        EXPECT_TRUE(o) << text << "\n" << con.text;
        if (!o) return o;
        // The recorder's label carries the outlet number: a line "o1: float 8" came from the
        // second outlet. This makes the order between outlets visible in one list.
        for (int k = 0; k < obj_noutlets(o); k++)
            p.connect(o, k, p.obj("vxtest/record o" + std::to_string(k)), 0);
        return o;
    }
    // The cast is unchecked: o must be a non-null #expr box.
    VXExpr* self(t_object* o) { return static_cast<VXExpr*>(self_of(o)); }
    // Returns the lines recorded since the last call and empties the list, so each expectation
    // sees only its own message's output.
    Lines take() {
        Lines r = records;
        records.clear();
        return r;
    }
    void expect_error(const std::string& text) {
        EXPECT_TRUE(con.has(text)) << "missing: " << text << "\nconsole:\n" << con.text;
        // Cleared whether or not the text was found, so an old message cannot satisfy a later
        // check.
        con.clear();
    }
};

// The postfix code as words: numbers, names, $fN, operator names, "if", "[]".
std::string code_text(const VXExpr* e) {
    std::ostringstream os;
    for (const t_atom2& x : e->code) {
        // Comparing addresses puts the space before every word but the first. With empty code the
        // loop body does not run, so code[0] is not touched.
        if (&x != &e->code[0]) os << " ";
        switch (atom_type(x)) {
        case A_FLOAT: os << x.a_w.w_float; break;
        // The index packs the type letter above the low byte and a zero-based number in it: ('f'
        // << 8) | 2 prints as $f3.
        case A_VAR: os << "$" << char(x.a_w.w_index >> 8) << (x.a_w.w_index & 0xff) + 1; break;
        case A_VAR_A: os << "[]"; break;
        // Any remaining kind is read through its symbol, so an atom kind that holds something else
        // needs a case of its own above.
        default: os << x.a_w.w_symbol->s_name;
        }
    }
    return os.str();
}

}  // namespace

TEST_F(Expr, CompileErrorsHaveTheirTexts) {
    // In the tok text a variable's index is zero-based and hexadecimal, so $f17 shows as f10 (16
    // is 0x10). The context number tells what was left open: 1 a group, 2 an argument list, 3 an
    // index. A semicolon does not close any of them, which is why "(1; 2)" ends with context=1.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"$f0", "$ var index must be greater than 0"},
        {"$f", "$ var index must be greater than 0"},
        {"$f-3", "$ var index must be greater than 0"},
        {"$f33", "$ var index is bigger than 32, which is probably a mistake"},
        {"$g1", "$ type must be f"},
        {"1 + $", "$ type must be f"},
        {"my_var", "syntax error at character '_'"},
        {"1 + #", "syntax error at character '#'"},
        {"1 +", "syntax error (a) tok=\\\\a(A_NULL) type=A_NULL"},
        {"1;", "syntax error (a) tok=\\\\a(A_NULL) type=A_NULL"},
        {"sin()", "syntax error (a) tok=\\\\a(A_CLOSE) type=A_CLOSE"},
        {"1 2", "syntax error (b) tok=2 type=A_FLOAT"},
        {"$f1 $f17", "syntax error (b) tok=\\\\a(A_VAR f10) type=A_VAR"},
        {"a b", "syntax error (b) tok=b type=A_SYMBOL"},
        {"C.sin(1)", "syntax error (b) tok=0 type=A_FLOAT"},
        {"(1 + 2)(3)", "syntax error (c) tok=\\\\a(A_OPEN) type=A_OPEN"},
        {"2[0]", "syntax error (d) tok=\\\\a(A_SQOPEN) type=A_SQOPEN"},
        {"$f1[0]", "syntax error (d) tok=\\\\a(A_SQOPEN) type=A_SQOPEN"},
        {"*a", "can't use '*' as a unary prefix operator"},
        {"--a", "can't use '--' as a unary prefix operator"},
        {"a ** b", "unknown operator '**'"},
        {"a = b", "unknown operator '='"},
        {"a ~ b", "unknown operator '~'"},
        {"foo(1)", "expected numop name, not 'foo'"},
        {"sin(1, 2)", "wrong number of arguments for 'sin': got 2 instead of 1"},
        {"max(1)", "wrong number of arguments for 'max': got 1 instead of 2"},
        {"if(1, 2)", "wrong number of arguments for 'if': got 2 instead of 3"},
        {"1 + 2)", "can't close a parenthesis at this point"},
        {"t[1)", "can't close a parenthesis at this point"},
        {"1 ]", "can't close a bracket at this point"},
        {"(1, 2)", "can't use comma in this context"},
        {"(1 + 2", "unexpected end of expression: context=1"},
        {"max(1, 2", "unexpected end of expression: context=2"},
        {"tab[1", "unexpected end of expression: context=3"},
        {"(1; 2)", "unexpected end of expression: context=1"},
    };
    for (const auto& c : cases) {
        // A refused text gives no box at all, so the error has to be found on the console.
        EXPECT_FALSE(p.obj(std::string("#expr ") + c.text)) << c.text;
        // (the report writes the box's atoms apart: "sin(1 , 2)")
        EXPECT_TRUE(con.has("error: [#expr ") && con.has(std::string("]: ") + c.error))
            << c.text << " -> " << c.error << "\nconsole:\n" << con.text;
        // Several rows expect the same error, so without this a row could pass on the message of
        // the one before.
        con.clear();
    }
}

TEST_F(Expr, CodeFollowsPrecedenceAndAssociativity) {
    // In the first row * binds tighter than -, so "$f2 3 *" is complete before the first minus,
    // and the second minus then takes that result as its left operand. "~a" has no operator of its
    // own and becomes an exclusive or with -1. Expressions split by semicolons follow each other
    // without a separator, each leaving one value: "a; b * 2; 3" gives "a b 2 * 3".
    const struct {
        const char* text;
        const char* code;
    } cases[] = {
        {"$f1 - $f2 * 3 - 1", "$f1 $f2 3 * - 1 -"},
        {"a - b - c", "a b - c -"},
        {"a < b && c < d || e", "a b < c d < && e ||"},
        {"a | b ^ c & d == e << f + g * h", "a b c d e f g h * + << == & ^ |"},
        {"2 * -$f1", "2 $f1 unary- *"},
        {"- - a", "a unary- unary-"},
        {"-a * b", "a unary- b *"},
        {"!a + +b", "a ! b unary+ +"},
        {"~a", "a -1 ^"},
        {"-x[1]", "x 1 [] unary-"},
        {"t[i + 1] * 2", "t i 1 + [] 2 *"},
        {"max(a + b * c, d)", "a b c * + d max"},
        {"(a + b) * c", "a b + c *"},
        {"if(a > 1, b, c) + 1", "a 1 > b c if 1 +"},
        {"-sin(a)", "a sin unary-"},
        {"$f+2 + 0.5", "$f2 0.5 +"},
        {"1e3 + .5", "1000 0.5 +"},
        {"a; b * 2; 3", "a b 2 * 3"},
    };
    for (const auto& c : cases) {
        t_object* o = p.obj(std::string("#expr ") + c.text);
        // Stops the test on a refused box, since the next line would read through a null pointer.
        ASSERT_TRUE(o) << c.text << "\n" << con.text;
        EXPECT_EQ(code_text(self(o)), c.code) << c.text;
    }
}

TEST_F(Expr, InletsFollowTheHighestVariableAndOutletsTheSemicolons) {
    // The highest variable number counts, not how many are used or in what order: "$f3 + 1" has
    // three inputs. A text without variables keeps one inlet, for bang, but has no input slot,
    // which is why inlets and inputs differ in the first two rows. Outlets are the semicolons plus
    // one.
    const struct {
        const char* text;
        int inlets, outlets;
        size_t inputs;
    } cases[] = {
        {"", 1, 1, 0},
        {"1 + 2", 1, 1, 0},
        {"$f3 + 1", 3, 1, 3},
        {"$f2 * $f1", 2, 1, 2},
        {"$f1; $f1 * 2; $f1 * 3", 1, 3, 1},
        {"$f32", 32, 1, 32},
    };
    for (const auto& c : cases) {
        t_object* o = p.obj(std::string("#expr ") + c.text);
        ASSERT_TRUE(o) << c.text << "\n" << con.text;
        EXPECT_EQ(obj_ninlets(o), c.inlets) << c.text;
        EXPECT_EQ(obj_noutlets(o), c.outlets) << c.text;
        EXPECT_EQ(self(o)->inputs.size(), c.inputs) << c.text;
        // Each slot must already hold a float before any message has arrived, because a bang may
        // evaluate at once.
        for (const t_atom2& v : self(o)->inputs) EXPECT_EQ(atom_type(v), A_FLOAT);
    }
    // A box without arguments behaves as if its text were "0".
    EXPECT_EQ(self(p.obj("#expr"))->args, "0");
    // Floats print with six significant digits into the text.
    EXPECT_EQ(self(p.obj("#expr 1234567 + 0.5"))->args, "1.23457e+06 + 0.5");
}

// Some rows follow from the language's own rules. Division by zero gives 0, not infinity. "~5" is
// 5 ^ -1, which is -6. "1234567 - 1234560" gives 10 because six significant digits turn the first
// number into 1234570 and leave the second as it is. A lone name that no operation uses is sent as
// a symbol.
TEST_F(Expr, EvaluatesToHandComputedValues) {
    // Each case: the text, the left-inlet float (or "bang"), the value sent.
    const struct {
        const char* text;
        const char* in;
        const char* out;
    } cases[] = {
        {"", "bang", "float 0"},
        {"1 + 2", "bang", "float 3"},
        {"$f1 * 2 + 1", "3", "float 7"},
        {"2 + 3 * 4 == 14", "bang", "float 1"},
        {"(2 + 3) * 4", "bang", "float 20"},
        {"10 - 4 - 3", "bang", "float 3"},
        {"2 * -$f1", "4", "float -8"},
        {"- - $f1", "4", "float 4"},
        {"-$f1 * -$f1", "3", "float 9"},
        {"!$f1", "0", "float 1"},
        {"!$f1 + +$f1", "3", "float 3"},
        {"~$f1", "5", "float -6"},
        {"$f1 / 0", "5", "float 0"},
        {"$f1 / 4", "5", "float 1.25"},
        {"7 % 3", "bang", "float 1"},
        {"1 << 4 >> 2", "bang", "float 4"},
        {"5 & 3 | 8", "bang", "float 9"},
        {"6 ^ 3", "bang", "float 5"},
        {"1 < 2 && 3 > 4 || 0", "bang", "float 0"},
        {"1 <= 1 && 2 >= 3 || 4 != 4 || 5 == 5", "bang", "float 1"},
        {"max(1, $f1) + min(2, 3)", "5", "float 7"},
        {"sin(0) + cos(0)", "bang", "float 1"},
        {"abs(-3) * 2", "bang", "float 6"},
        {"if($f1, 10, 20)", "0", "float 20"},
        {"if($f1, 10, 20)", "-2", "float 10"},
        {"if($f1 > 1, $f1 * 2, 0) + 1", "3", "float 7"},
        {"1234567 - 1234560", "bang", "float 10"},
        {"width", "bang", "symbol width"},
    };
    for (const auto& c : cases) {
        t_object* o = expr(c.text);
        // expr() has already reported the failure, so the remaining rows can still run.
        if (!o) continue;
        p.send(o, 0, c.in);
        EXPECT_EQ(take(), Lines{std::string("o0: ") + c.out}) << c.text << " <- " << c.in << "\n" << con.text;
    }
    // Checked once after all rows: not even the division by zero may print an error.
    EXPECT_FALSE(con.has("error")) << con.text;
}

// NaN compares unequal to zero, so it counts as true, as -2 does in the table above.
TEST_F(Expr, NanConditionChoosesTheSecondArgument) {
    t_object* o = expr("if($f1, 10, 20)");
    t_atom a;
    SETFLOAT(&a, NAN);
    p.send(o, 0, &s_float, 1, &a);
    EXPECT_EQ(take(), Lines{"o0: float 10"});
}

TEST_F(Expr, HotLeftInletColdOthersAndListsSpreadOnce) {
    t_object* o = expr("$f2 * 10");
    // The right inlet only stores: nothing may be sent until the left inlet gets a message.
    p.send(o, 1, "3");
    EXPECT_EQ(take(), Lines{});
    p.send(o, 0, "7");  // $f1 is stored though unused, and evaluates
    EXPECT_EQ(take(), Lines{"o0: float 30"});
    // A bang evaluates with the stored inputs, so the result is still 3 * 10.
    p.send(o, 0, "bang");
    EXPECT_EQ(take(), Lines{"o0: float 30"});

    t_object* d = expr("$f1 - $f2");
    // Both elements are stored before one evaluation, 3 - 4 = -1. Evaluating after the first
    // element would give 3, and evaluating for each would record two lines.
    p.send(d, 0, "3 4");
    EXPECT_EQ(take(), Lines{"o0: float -1"});
    EXPECT_TRUE(con.text.empty()) << con.text;
}

// Right to left is the host's usual order: the leftmost outlet fires last, so a box fed by several
// outlets has its cold inlets filled before its hot one.
TEST_F(Expr, SeveralOutputsSendRightmostFirst) {
    t_object* o = expr("$f1; $f1 * 2; -$f1");
    p.send(o, 0, "4");
    EXPECT_EQ(take(), (Lines{"o2: float -4", "o1: float 8", "o0: float 4"}));
}

TEST_F(Expr, FeedbackStartsAFreshEvaluationAndTheOuterOneGoesOn) {
    // outlet 1 counts up through [moses 3] back into the hot inlet
    t_object* o = expr("$f1; $f1 + 1");
    // The left outlet of [moses 3] passes numbers below 3, so 1 and 2 go back in and 3 ends the
    // loop.
    t_object* m = p.obj("moses 3");
    // expr() connected the recorder first, and the host serves an outlet's connections in the
    // order they were made, so each value is recorded before it starts the nested evaluation.
    p.connect(o, 1, m, 0);
    p.connect(m, 0, o, 0);
    // Three evaluations are nested, for $f1 = 0, 1 and 2. As they unwind, each sends its own value
    // on outlet 0: 2, 1, 0. Results kept in storage shared between evaluations would be
    // overwritten by the innermost one.
    p.send(o, 0, "0");
    EXPECT_EQ(take(), (Lines{"o1: float 1", "o1: float 2", "o1: float 3", "o0: float 2", "o0: float 1",
                             "o0: float 0"}));
}

TEST_F(Expr, NamedValuesAreReadWhenAnOperationNeedsThem) {
    // A [value] box gives the name a number that the expression looks up, here 5 * 2 = 10.
    t_object* v = p.obj("value vxexprwidth");
    p.send(v, 0, "5");
    t_object* o = expr("vxexprwidth * 2");
    p.send(o, 0, "bang");
    EXPECT_EQ(take(), Lines{"o0: float 10"});

    // The box builds although the name is unknown, because the lookup waits for the evaluation.
    t_object* missing = expr("vxexprnothere * 2; 1");
    p.send(missing, 0, "bang");
    EXPECT_EQ(take(), Lines{});  // nothing at all: not even the second expression
    expect_error("unknown variable 'vxexprnothere'");

    // all three arguments of "if" are evaluated before it chooses
    t_object* i = expr("if(1, 2, vxexprnothere)");
    p.send(i, 0, "bang");
    EXPECT_EQ(take(), Lines{});
    expect_error("[#expr if(1, 2, vxexprnothere)] inlet 0 method bang: unknown variable 'vxexprnothere'");
}

TEST_F(Expr, ArrayReadsRoundAndClampTheIndex) {
    ASSERT_TRUE(p.obj("table vxexprt 10"));
    // The table's array is bound to its name. The test writes into its storage directly, so n and
    // w must come from a float array, which the next checks make sure of.
    t_garray* g = reinterpret_cast<t_garray*>(pd_findbyclass(gensym("vxexprt"), garray_class));
    ASSERT_TRUE(g);
    int n;
    t_word* w;
    ASSERT_TRUE(garray_getfloatwords(g, &n, &w));
    ASSERT_EQ(n, 10);
    // Element i holds i * 10, so a value read back shows which index was used.
    for (int i = 0; i < n; i++) w[i].w_float = float(i * 10);

    // For 2.5 the first index rounds up to 3 and gives 30. The second, 3.5, rounds to 4, and 100 -
    // 40 * 2 = 20. Below zero both clamp to element 0. For 100 both clamp to element 9, giving 90
    // and 100 - 180 = -80.
    t_object* o = expr("vxexprt[$f1]; 100 - vxexprt[$f1 + 1] * 2");
    const struct {
        const char* in;
        Lines out;
    } cases[] = {
        {"2.5", {"o1: float 20", "o0: float 30"}},
        {"-2.5", {"o1: float 100", "o0: float 0"}},
        {"1.49", {"o1: float 60", "o0: float 10"}},
        {"100", {"o1: float -80", "o0: float 90"}},
    };
    for (const auto& c : cases) {
        p.send(o, 0, c.in);
        EXPECT_EQ(take(), c.out) << c.in;
    }
    EXPECT_TRUE(con.text.empty()) << con.text;

    // 3e9 does not fit a 32-bit integer, so it is refused and not clamped. Both indices show the
    // same number in the message: floats of this size lie 256 apart, so adding 1 changes nothing.
    p.send(o, 0, "3e9");
    EXPECT_EQ(take(), Lines{});
    expect_error("value 3000000000.000000 is out of range");
    t_atom nan;
    SETFLOAT(&nan, NAN);
    p.send(o, 0, &s_float, 1, &nan);
    EXPECT_EQ(take(), Lines{});
    expect_error("is out of range");

    // As with named values, a missing array is found out by the evaluation and does not stop the
    // box from being built.
    t_object* none = expr("vxexprnone[1]");
    p.send(none, 0, "bang");
    EXPECT_EQ(take(), Lines{});
    expect_error("vxexprnone: no such array");
}

TEST_F(Expr, MessageErrors) {
    // The first row fails because a text without variables has no slot to store the float in. The
    // two after it name operators that exist but do not take floats, which only shows once the
    // operation runs.
    const struct {
        const char* text;
        int inlet;
        const char* msg;
        const char* error;
    } cases[] = {
        {"1 + 2", 0, "5", "[#expr 1 + 2] inlet 0 method float: $f1 does not exist here"},
        {"div($f1, 2)", 0, "4", "[#expr div($f1, 2)] inlet 0 method float: operator div does not support type float32"},
        {"gcd(4, 6)", 0, "bang", "operator gcd does not support type float32"},
        {"$f1", 0, "symbol x", "method 'symbol' not found for inlet 0"},
    };
    for (const auto& c : cases) {
        t_object* o = expr(c.text);
        if (!o) continue;
        p.send(o, c.inlet, c.msg);
        // A failed message must not send part of its results.
        EXPECT_EQ(take(), Lines{}) << c.text;
        expect_error(c.error);
    }
    // a failed evaluation keeps the float it stored
    t_object* o = expr("div($f1, 2); $f1");
    // The float is stored before the evaluation starts, so 9 stays although div then fails.
    p.send(o, 0, "9");
    EXPECT_EQ(self(o)->inputs[0].a_w.w_float, 9);
}

TEST_F(Expr, NestingIsBoundedAndLongFlatTextsWork) {
    // one atom per token: the host cuts a symbol after 1000 characters
    auto nest = [](const std::string& open, const std::string& close, int n) {
        // With n = 2 and parentheses this builds "( ( 1 ) )".
        std::string t;
        for (int i = 0; i < n; i++) t += open + " ";
        t += "1";
        for (int i = 0; i < n; i++) t += " " + close;
        return t;
    };
    // up to the bound, groups, calls and indices nest
    t_object* o = expr(nest("(", ")", 200) + "+" + nest("abs(", ")", 100));
    // The two sides nest 200 and 100 deep, together more than 256. It passes because the depth
    // falls again as each group closes, so only the deepest point counts.
    p.send(o, 0, "bang");
    EXPECT_EQ(take(), Lines{"o0: float 2"});

    // The bound refuses with its message, also for a box of tens of
    // thousands of atoms, whose text the report shortens (the host's own
    // report of a failed box grows its text atom by atom: larger boxes only
    // make the sanitizer build slow).
    auto opens = [](const std::string& open, int n) {
        // Nothing is closed here, so the depth error must be raised while reading the openings,
        // before the end of the text could be reported instead.
        std::string t;
        for (int i = 0; i < n; i++) t += open;
        return t + "1";
    };
    for (const std::string& t : {opens("(", 257), opens("if(", 257), opens("t[", 257)}) {
        EXPECT_FALSE(p.obj("#expr " + t));
        expect_error("]: expression nested too deeply (more than 256 levels)");
    }
    // Exactly 256 levels are accepted, against 257 refused above. The text is one symbol of 513
    // characters, within the host's limit.
    EXPECT_TRUE(p.obj("#expr " + opens("(", 256) + std::string(256, ')')));
    for (const std::string& t : {nest("(", ")", 20000), nest("sin(", ")", 20000), nest("t[", "]", 20000)}) {
        EXPECT_FALSE(p.obj("#expr " + t));
        expect_error("...]: expression nested too deeply (more than 256 levels)");
    }

    // A chain of additions is flat: 20000 terms do not count as nesting.
    std::string sum = "1";
    for (int i = 1; i < 20000; i++) sum += " + 1";
    o = expr(sum);
    p.send(o, 0, "bang");
    EXPECT_EQ(take(), Lines{"o0: float 20000"});

    // Prefix operators are not held to the 256 levels either. The number of minus signs is even,
    // so 7 comes out unchanged.
    std::string minus;
    for (int i = 0; i < 50000; i++) minus += "- ";
    o = expr(minus + "$f1");
    p.send(o, 0, "7");
    EXPECT_EQ(take(), Lines{"o0: float 7"});
}

TEST_F(Expr, GarbageFailsCleanly) {
    // Texts drawn from the characters the language gives a meaning, and a
    // few it does not; each must build an object or fail with a message.
    const char alphabet[] = "()[];,$f1a.+-*/%&|^<>=!~ \t_#\xc3\xa9";
    // The fixed seed gives the same 400 texts in every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 400; i++) {
        std::string t;
        size_t n = 1 + rng() % 40;
        // The last array element is the terminating zero and is left out. The two bytes of é are
        // drawn separately, so texts with half a character occur too.
        for (size_t k = 0; k < n; k++) t += alphabet[rng() % (sizeof alphabet - 1)];
        con.clear();
        if (t_object* o = p.obj("#expr " + t)) {
            // What the box sends is not checked: the host only has to survive the evaluation.
            p.send(o, 0, "bang");
        } else {
            EXPECT_TRUE(con.has("[#expr")) << t << "\n" << con.text;
        }
    }
    EXPECT_FALSE(p.obj("#expr 1 + \xc3\xa9"));
    expect_error("syntax error at character");
}

// The evaluator works on single floats: an operator on complex pairs, whose
// loop would read and write a second number beside the one on the stack,
// is refused where it is named.
TEST_F(Expr, PairOperatorsAreRefused) {
    // The refusal comes when the box is created, both for a call that is the whole text and for
    // one inside a larger expression.
    for (const char* text : {"p2c($f1, $f2)", "1 + c2p(1, 2)"}) {
        EXPECT_FALSE(p.obj(std::string("#expr ") + text)) << text;
        expect_error("works on groups of 2 numbers, not on single elements");
    }
}

// Every operator a text can call by name, over extreme operands: each call
// sends a value or fails with a message, and never does anything undefined.
TEST_F(Expr, EveryNamedOperatorOverExtremeOperands) {
    // $f1 and $f2 are here so that NaN and infinity can reach the operators, since those are sent
    // as messages below.
    const char* values[] = {"0", "-1", "1", "0.5", "-2147483648", "2147483648", "1e30", "-1e30", "$f1", "$f2"};
    t_atom specials[2];
    SETFLOAT(&specials[0], NAN);
    SETFLOAT(&specials[1], INFINITY);
    int called = 0;
    for (const auto& e : op_dict) {
        const std::string& name = e.first;
        // Only names made of letters and digits are called this way; symbols such as + are
        // skipped.
        if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
            continue;
        if (e.second->size != 1) continue;  // refused, under test above
        int arity = e.second->arity();
        for (const char* a : values)
            for (const char* b : values) {
                std::string text = name + "(" + a + (arity == 2 ? std::string(", ") + b : "") + ")";
                t_object* o = expr(text);
                if (!o) continue;
                // The cold inlet is filled first, so the float at the left evaluates with $f1 =
                // NaN and $f2 = infinity together.
                if (obj_ninlets(o) > 1) p.send(o, 1, &s_float, 1, &specials[1]);
                p.send(o, 0, &s_float, 1, &specials[0]);
                // With constant operands the float before this has no slot and is refused, so it
                // is the bang that runs the operator.
                p.send(o, 0, "bang");
                called++;
                // An operator with one operand ignores b, so the other values would only repeat
                // the same text.
                if (arity == 1) break;
            }
    }
    // Guards against filters that skip nearly everything: a binary operator adds up to 100 calls,
    // a unary one up to 10.
    EXPECT_GT(called, 1000);
    con.clear();
    records.clear();
}
