// #cast in the host: conversions by type pair, aliases, errors.
#include "grid_objects_support.hpp"
#include <cmath>

using namespace vxtest;

TEST_F(GridObjects, CastConvertsEachElement) {
    struct Case {
        const char* box;
        const char* in;  // a list message giving the input grid
        const char* type;
        Values out;
    };
    // Integers keep their low bits: 70000 as int16 is 70000 - 65536 = 4464. Floats lose their
    // fraction toward zero, and out of range they become the target's minimum, so 3e9 gives
    // -2147483648. For uint8 the float 70000 is expected as 0, not 70000 mod 256 = 112: that
    // matches an int16 overflowing to -32768, whose low byte is 0. 16777217 is 2^24 + 1, which
    // float32 cannot hold, so it rounds to 16777216.
    const Case cases[] = {
        {"#cast", "2 f # 2.9 -2.9", "int32", {2, -2}},
        {"#cast float32", "3 # 1 -7 65536", "float32", {1, -7, 65536}},
        {"@cast f", "3 # 1 -7 65536", "float32", {1, -7, 65536}},
        {"#cast uint8", "3 # 256 257 -1", "uint8", {0, 1, 255}},
        {"#cast b", "3 f # -1.5 300.7 70000", "uint8", {255, 44, 0}},
        {"#cast int16", "2 # 70000 -32769", "int16", {4464, 32767}},
        {"#cast s", "3 f # 1e9 -40000 32767.9", "int16", {-32768, -32768, 32767}},
        {"#cast i", "3 f # 3e9 -0.5 -3e9", "int32", {-2147483648., 0, -2147483648.}},
        {"#cast float32", "1 # 16777217", "float32", {16777216}},
        {"#cast int32", "2 3 # 1 2 3 4 5 6", "int32", {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        t_object* o = kept_box(c.box);
        p.send(o, 0, c.in);
        KeptGrid g = take();
        EXPECT_EQ(g.type(), c.type) << c.box << " <- " << c.in;
        EXPECT_EQ(g.values, c.out) << c.box << " <- " << c.in;
    }
}

TEST_F(GridObjects, CastKeepsShapeAndRetypesEveryPacket) {
    t_object* src = box("vxtest/gsrc");
    t_object* o = kept_box("#cast int16");
    p.connect(src, 0, o, 0);
    p.send(src, 0, "packets 1000 3");
    p.send(src, 0, "datatype float32");
    p.send(src, 0, "outtype float32");
    p.send(src, 0, "send 3 2000");
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[3,2000]");
    EXPECT_EQ(g.type(), "int16");
    // 5999 is the largest value, within int16 and exact in float32, so a difference here comes
    // from lost or misplaced elements and not from the conversion.
    EXPECT_EQ(g.values, iota(6000));

    // A grid without elements must still come out with its shape and the new type, though there is
    // nothing to convert.
    p.send(src, 0, "send 0 5");
    g = take();
    EXPECT_EQ(g.dims(), "Dim[0,5]");
    EXPECT_EQ(g.type(), "int16");
    EXPECT_TRUE(g.values.empty());

    // a float is a 0-dimensional int32 grid, then converted
    p.send(o, 0, "float 7.8");
    g = take();
    EXPECT_EQ(g.dims(), "Dim[]");
    EXPECT_EQ(g.values, Values{7});
}

TEST_F(GridObjects, CastAttributeAndErrors) {
    t_object* o = kept_box("#cast");
    t_object* rec = box("vxtest/record cast");
    p.connect(o, 0, rec, 0);
    p.send(o, 0, "get cast");
    p.send(o, 0, "cast float32");
    p.send(o, 0, "get cast");
    p.send(o, 0, "cast nonsense");
    p.send(o, 0, "cast 3");
    p.send(o, 0, "get cast");
    // The attribute is read back as a number: 2 for int32, the type a plain #cast converts to, and
    // 4 for float32. Both refused messages leave the 4 in place, and the number form is accepted
    // only as an answer, not as a setting.
    EXPECT_EQ(records, (std::vector<std::string>{"cast: cast 2", "cast: cast 4", "cast: cast 4"}));
    EXPECT_TRUE(con.has("unknown number type \"nonsense\"")) << con.text;
    EXPECT_TRUE(con.has("expected number-type, got 3")) << con.text;

    EXPECT_FALSE(p.obj("#cast int32 float32"));
    EXPECT_TRUE(con.has("got 2 args instead of at least 0, at most 1")) << con.text;
    EXPECT_FALSE(p.obj("#cast 5"));

    // a type that grids do not stream in is refused when set: such an
    // output could never be filled
    const std::pair<const char*, const char*> unstreamed[] = {
        {"float64", "float64"}, {"int64", "int64"}, {"d", "float64"}, {"l", "int64"}};
    // The short names d and l are resolved before the refusal, so the error carries the full name.
    // The same types are refused both as a message and as a creation argument.
    for (auto [arg, name] : unstreamed) {
        con.clear();
        p.send(o, 0, (std::string("cast ") + arg).c_str());
        EXPECT_TRUE(con.has(std::string("type '") + name + "' not available here")) << arg << con.text;
        EXPECT_FALSE(p.obj((std::string("#cast ") + arg).c_str())) << arg;
    }
    records.clear();
    p.send(o, 0, "get cast");
    EXPECT_EQ(records, (std::vector<std::string>{"cast: cast 4"}));
}
