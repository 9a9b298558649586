// vx/sprintf and #sprintf, vx/l2s and vx/s2l.
#include "grid_objects_support.hpp"
#include "utilities_support.hpp"

using namespace vxtest;

// Builds text from atoms, cuts text back into atoms, and checks the exact result of each step. A
// message at the right inlet sets the stored format or separator, and one at the left inlet
// produces the output, so the tests send to the right inlet first. Symbol results are compared as
// recorded lines. Grid results go through a keeper object that holds dimensions, type and values.
// Atoms that message text cannot carry, such as the empty symbol, are built by hand.
struct Sprintf : Utilities {
    // The symbol a [vx/sprintf] with this format makes of a list, or "" when
    // it sent nothing.
    std::string format(const std::string& fmt, const std::string& list) {
        // A new object for each call, so no format carries over from one case to the next.
        t_object* o = box("vx/sprintf " + fmt);
        // Differs from "", so a failed creation cannot pass for an object that sent nothing.
        if (!o) return "(no object)";
        // An empty list goes out as a bang, which is why the refusal test expects the method name
        // "bang" for such cases.
        p.send(o, 0, list.empty() ? "bang" : "list " + list);
        Lines l = sent();
        if (l.empty()) return "";
        EXPECT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].compare(0, 11, "o0: symbol "), 0) << l[0];
        // 11 is the length of "o0: symbol ". An empty symbol also comes back as "", so callers
        // cannot tell it from silence by the result alone.
        return l[0].substr(11);
    }
};

TEST_F(Sprintf, Conversions) {
    struct Case { const char* fmt; const char* list; const char* want; };
    // %d cuts toward zero, so 3.7 gives 3 and -3.7 gives -3. Atoms beyond the last conversion are
    // ignored. A * takes its width from the list: 5 and 42 give three blanks and 42.
    const Case cases[] = {
        {"%d apples", "3", "3 apples"},
        {"%d apples", "3.7", "3 apples"},
        {"%d apples", "-3.7", "-3 apples"},
        {"%d %d", "1 2 3", "1 2"},
        {"%.2f", "3", "3.00"},
        {"%5s", "foo", "  foo"},
        {"%x", "255", "ff"},
        {"%c", "65", "A"},
        {"%*d", "5 42", "   42"},
        {"%-4d|", "7", "7   |"},
        {"%%", "", "%"},
        {"%e", "1000", "1.000000e+03"},
        {"no conversion", "", "no conversion"},
        {"", "1", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.fmt, c.list), c.want) << c.fmt << " / " << c.list;
    expect_quiet();
}

TEST_F(Sprintf, RefusalsSendNothing) {
    struct Case { const char* fmt; const char* list; const char* error; };
    // The position in the message counts from 1, so "1 foo" fails at $2.
    const Case cases[] = {
        {"%d %d", "1", "not enough args"},
        {"%d", "", "not enough args"},
        {"%s", "5", "expected symbol in $1"},
        {"%d %d", "1 foo", "expected float in $2"},
        {"%ld", "1", "can't use length modifier 'l' in the context of pd"},
        {"%p", "1", "sorry, the format character 'p' is not supported yet, in \"%p\""},
        {"%-5q", "1", "can't use length modifier 'q'"},
        // a format that ends inside a conversion
        {"abc%", "1", "format ends inside a conversion"},
        {"%-5", "1", "format ends inside a conversion"},
        {"%.", "1", "format ends inside a conversion"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format(c.fmt, c.list), "") << c.fmt;
        expect_error(std::string("method ") + (*c.list ? "list" : "bang") + ": " + c.error);
    }
}

TEST_F(Sprintf, TheFormatIsTheAtomsJoinedByBlanks) {
    t_object* o = box("vx/sprintf");
    ASSERT_TRUE(o);
    send(o, "1 2");
    // With no arguments the format is empty, and an empty symbol is still sent; it is not silence.
    EXPECT_EQ(sent(), Lines{"o0: symbol "});
    // The format is made from parsed atoms, not from the typed text: 1.50 has become the number
    // 1.5, and 1000000 is written as 1e+06. A bang stores an empty format.
    const std::pair<const char*, const char*> cases[] = {
        {"list %d and apples", "7 and apples"},
        {"float 1.50", "1.5"},
        {"list 1000000 %d", "1e+06 7"},
        {"bang", ""},
    };
    for (auto& c : cases) {
        send(o, c.first, 1);
        // Formats without a conversion ignore the 7.
        send(o, "7");
        EXPECT_EQ(sent(), Lines{std::string("o0: symbol ") + c.second}) << c.first;
    }
    expect_quiet();
}

struct GridSprintfTest : Utilities {
    // Makes the object and hooks up a keeper under the name "g". The final clear drops anything
    // kept before, so take() sees only later grids.
    t_object* grid_box(const std::string& text) {
        t_object* o = p.obj(text);
        EXPECT_TRUE(o) << text << con.text;
        if (o) p.connect(o, 0, p.obj("vxtest/gkeep g"), 0);
        kept.clear();
        return o;
    }
    // Returns the one grid kept since the last call and empties the store. None or several fail
    // the test, and a default grid is returned so that nothing is indexed out of range.
    KeptGrid take() {
        std::vector<KeptGrid>& v = kept["g"];
        EXPECT_EQ(v.size(), 1u) << con.text;
        if (v.size() != 1) return KeptGrid();
        KeptGrid g = v[0];
        v.clear();
        EXPECT_TRUE(g.ended);
        return g;
    }
};

TEST_F(GridSprintfTest, SendsTheTextAsCharacterCodesOfItsCast) {
    t_object* o = grid_box("#sprintf abc");
    ASSERT_TRUE(o);
    p.send(o, 0, "bang");
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[3]");
    EXPECT_EQ(g.type(), "int32");
    EXPECT_EQ(g.values, (Values{97, 98, 99}));

    // The zero writes no character, so three atoms give two values: 233 and the code of z, 122.
    // 233 stays positive in each cast, which shows that the characters are read as unsigned; read
    // as signed it would be -23.
    send(o, "list %c%c%s", 1);
    t_atom a[3];
    SETFLOAT(&a[0], 233);
    SETFLOAT(&a[1], 0);  // "%c" of 0 writes nothing
    SETSYMBOL(&a[2], gensym("z"));
    for (const char* cast : {"uint8", "s", "float32"}) {
        send(o, std::string("cast ") + cast);
        p.send(o, 0, &s_list, 3, a);
        g = take();
        EXPECT_EQ(g.dims(), "Dim[2]") << cast;
        EXPECT_EQ(g.values, (Values{233, 122})) << cast;
    }
    // g still holds the grid of the last cast in the loop.
    EXPECT_EQ(g.type(), "float32");
    expect_quiet();
}

TEST_F(GridSprintfTest, AnEmptyTextIsAnEmptyGrid) {
    t_object* o = grid_box("#sprintf");
    ASSERT_TRUE(o);
    send(o, "1 2");
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[0]");
    EXPECT_EQ(g.type(), "int32");
    EXPECT_TRUE(g.values.empty());
    // A type that is not streamed is refused before anything is announced,
    // for an empty text as for any other.
    send(o, "cast float64;bang");
    expect_error("[#sprintf] inlet 0 method bang: type 'float64' not available here");
    // Both refusals have the same wording, so the console is emptied to make the second one count
    // as new.
    con.clear();
    send(o, "list x", 1);
    send(o, "bang");
    expect_error("[#sprintf] inlet 0 method bang: type 'float64' not available here");
}

TEST_F(GridSprintfTest, CastIsAnAttributeAnsweredAsANumber) {
    t_object* o = p.obj("#sprintf");
    ASSERT_TRUE(o);
    p.connect(o, 0, p.obj("vxtest/record o0"), 0);
    records.clear();
    // A get without a name lists all attributes, here just the cast, so it yields one line like
    // the named get before it.
    send(o, "cast float32;get cast;cast b;get");
    EXPECT_EQ(sent(), (Lines{"o0: cast 4", "o0: cast 0"}));
    const std::pair<const char*, const char*> bad[] = {
        {"cast", "method cast: got 0 args instead of 1"},
        {"cast 1", "method cast: expected number-type, got 1"},
        {"cast int8", "method cast: unknown number type \"int8\""},
        {"get colour", "method get: unknown attr colour"},
    };
    for (auto& b : bad) {
        send(o, b.first);
        expect_error(b.second);
    }
    // The refused casts must leave the stored type as it was, still 0 from "cast b".
    send(o, "get cast");
    EXPECT_EQ(sent(), Lines{"o0: cast 0"});
}

struct ListSymbol : Utilities {};

TEST_F(ListSymbol, JoinWritesAtomsWithTheSeparator) {
    t_object* o = box("vx/l2s");
    ASSERT_TRUE(o);
    send(o, "1 foo 2.5;bang;float 3;list 1000000 0.1 1e-05");
    send(o, "symbol -", 1);
    send(o, "1 foo 2.5");
    // Sets an empty separator, which makes the atoms run together: 1, foo and 2.5 become
    // "1foo2.5".
    t_atom empty;
    SETSYMBOL(&empty, &s_);
    p.send(o, 1, &s_symbol, 1, &empty);
    send(o, "1 foo 2.5");
    EXPECT_EQ(sent(), (Lines{"o0: symbol 1 foo 2.5", "o0: symbol ", "o0: symbol 3", "o0: symbol 1e+06 0.1 1e-05",
                             "o0: symbol 1-foo-2.5", "o0: symbol 1foo2.5"}));
    t_object* dots = box("vx/l2s ::");
    ASSERT_TRUE(dots);
    send(dots, "list a b");
    EXPECT_EQ(sent(), Lines{"o0: symbol a::b"});
    refused("vx/l2s a b", "[vx/l2s a b]: got 2 args instead of at least 0, at most 1");
    refused("vx/l2s 1", "[vx/l2s 1]: expected symbol, got 1");
    expect_quiet();
}

// A null sep leaves the object's default separator in place, while "" sends an empty one to the
// right inlet.
struct SplitCase { const char* sep; std::string text; Lines want; };

TEST_F(ListSymbol, SplitCutsAtTheFirstCharacterOfTheSeparator) {
    // Joins the numbers 0 to n-1 with single blanks: pieces(3) is "0 1 2".
    auto pieces = [](int n) {
        std::string t;
        for (int i = 0; i < n; i++) t += (i ? " " : "") + std::to_string(i);
        return t;
    };
    // The recorded line expected for the first n of those numbers.
    auto list_of = [](int n) {
        std::string t = "o0: list";
        for (int i = 0; i < n; i++) t += " " + std::to_string(i);
        return t;
    };
    // With "-+" only the minus cuts, so "x-y+z" gives x and y+z. Leading, trailing and doubled
    // separators give empty symbols, seen as extra blanks. At most 64 pieces are sent: 65 or 70
    // numbers still give 0 to 63, without an error.
    const SplitCase cases[] = {
        {nullptr, "a b c", {"o0: list a b c"}},
        {nullptr, "a  b", {"o0: list a  b"}},  // an empty symbol between
        {nullptr, "a b ", {"o0: list a b "}},
        {nullptr, " a", {"o0: list  a"}},
        {nullptr, "", {"o0: list"}},
        {"-", "x-y z", {"o0: list x y z"}},
        {"-+", "x-y+z", {"o0: list x y+z"}},
        {"", "a b", {"o0: list a b"}},
        {nullptr, pieces(64), {list_of(64)}},
        {nullptr, pieces(65), {list_of(64)}},
        {nullptr, pieces(70), {list_of(64)}},
    };
    for (const SplitCase& c : cases) {
        t_object* o = box("vx/s2l");
        ASSERT_TRUE(o);
        if (c.sep) {
            t_atom s;
            SETSYMBOL(&s, gensym(c.sep));
            p.send(o, 1, &s_symbol, 1, &s);
        }
        // The text is one symbol with blanks inside, so it is made directly; parsed as a message
        // it would fall apart into several atoms.
        t_atom t;
        SETSYMBOL(&t, gensym(c.text.c_str()));
        p.send(o, 0, &s_symbol, 1, &t);
        EXPECT_EQ(sent(), c.want) << "[" << c.text << "] sep " << (c.sep ? c.sep : "(default)");
    }
    expect_quiet();
}

TEST_F(ListSymbol, SplitPiecesAreSymbolsEvenWhenTheyLookLikeNumbers) {
    t_object* o = box("vx/s2l");
    ASSERT_TRUE(o);
    // The recorded line looks the same for the symbol 1 and the number 1. Comparing with a list of
    // two floats tells them apart: the answer 0 shows that the pieces are symbols.
    t_object* eq = p.obj("list.== 1 2");
    p.connect(o, 0, eq, 0);
    p.connect(eq, 0, p.obj("vxtest/record eq"), 0);
    t_atom t;
    SETSYMBOL(&t, gensym("1 2"));
    p.send(o, 0, &s_symbol, 1, &t);
    Lines got = sent();
    // Two recorders hang on the same outlet. Sorting keeps the test from depending on which one is
    // reached first.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Lines{"eq: float 0", "o0: list 1 2"}));
    send(o, "list x");  // a one-symbol list is a symbol
    got = sent();
    EXPECT_NE(std::find(got.begin(), got.end(), "o0: list x"), got.end());
    send(o, "float 1");
    expect_error("method 'float' not found for inlet 0 in class 'vx/s2l'");
}
