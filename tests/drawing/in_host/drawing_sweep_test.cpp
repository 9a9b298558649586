// Every drawing and geometry object fed, on each grid inlet, grids of odd
// shapes (no elements, one element, fifteen dimensions, one channel too
// many) and extreme values (int32 limits, infinities, NaN) in every type and
// in odd packets. Whatever is refused, nothing may crash, and every grid an
// object announces must arrive whole.
#include "drawing_support.hpp"
#include <limits>

using namespace vxtest;

namespace {

const char* const objects[] = {
    "#draw_polygon + (1 2 3) (3 2 # 0 0 5 9 -3 4)",
    "#draw_image + (2 2 3 # 1 2 3)",
    "#layer",
    "#scale_by (3 2)",
    "#downscale_by 2 smoothly",
    "#downscale_by (3 1)",
    "#border (1 2) (2 1)",
    "#join -1",
    "#join 0 (1 2 3 # 9)",
    "#transpose 0 -1",
    "#reverse -1",
    "#perspective",
    "#draw_points + 5 (2 2 # -1 7 2147483520 -2147483648)",
};

struct Shape {
    std::vector<int> dims;
};

}  // namespace

struct DrawingSweepTest : DrawingTest {
    long seen = 0;  // grids that came out, so that the sweep is known to draw
    // Every grid kept so far has all its announced elements.
    void expect_all_whole(const std::string& what) {
        for (const KeptGrid& g : kept["out"]) {
            seen++;
            EXPECT_TRUE(g.ended) << what << " " << g.dims();
            EXPECT_EQ(long(g.values.size()), long(g.dim.prod())) << what << " " << g.dims();
        }
        kept["out"].clear();
    }
};

TEST_F(DrawingSweepTest, OddGridsOnEveryInletNeverLeaveAGridUnfinished) {
    std::vector<Shape> shapes = {{{}},        {{0}},          {{1}},       {{0, 0, 0}}, {{3, 0, 3}},   {{0, 3, 3}},
                                 {{2, 2, 0}}, {{1, 1, 1}},    {{1, 1, 4}}, {{2, 3, 4}}, {{3, 5, 3}},   {{5, 2, 3}},
                                 {{2, 17, 3}}, {{3, 2}},      {{7, 1}},    {{2, 3, 5}}, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}};
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // float32 data carries the extremes; the source's outlet converts them
    const std::vector<float> extremes = {0, -1, 1, 255, 256, -2147483648.f, 2147483520.f, 1e30f, -inf, inf, nan, 3};
    for (const char* text : objects) {
        for (int inlet = 0; inlet < 3; inlet++) {
            for (const TypeCase& t : streamed_types()) {
                for (const Shape& s : shapes) {
                    make(text);
                    if (!obj) continue;
                    if (inlet >= obj_ninlets(obj)) break;
                    t_object* feeder = src;
                    if (inlet) {
                        feeder = box("vxtest/gsrc");
                        p.connect(feeder, 0, obj, inlet);
                    }
                    p.send(feeder, 0, std::string("outtype ") + t.name);
                    p.send(feeder, 0, "datatype float32");
                    p.send(feeder, 0, "packets 1 7 3 300");
                    std::vector<t_atom> v(extremes.size());
                    for (size_t i = 0; i < v.size(); i++) SETFLOAT(&v[i], extremes[i]);
                    p.send(feeder, 0, gensym("values"), int(v.size()), v.data());
                    p.send(feeder, 0, "send " + words(s.dims));
                    // pictures after a right grid: the object must still work
                    if (inlet) {
                        p.send(src, 0, std::string("outtype ") + t.name);
                        for (const Shape& left : {Shape{{3, 5, 3}}, Shape{{2, 2, 4}}, Shape{{4, 3}}})
                            p.send(src, 0, "send " + words(left.dims));
                    }
                    std::string what = std::string(text) + " inlet " + std::to_string(inlet) + " " + t.name +
                                       " " + Dim(int(s.dims.size()), s.dims.data()).to_s();
                    expect_all_whole(what);
                    EXPECT_FALSE(con.has("incomplete")) << what << "\n" << con.text;
                    con.clear();
                }
            }
        }
    }
    EXPECT_GT(seen, 1000);
}

// The same objects with their output fed back into each right inlet while
// pictures of several shapes and types stream through.
TEST_F(DrawingSweepTest, OutputFedBackIntoEachRightInlet) {
    const std::vector<std::vector<int>> pictures = {{3, 5, 3}, {2, 2, 4}, {4, 3}, {1, 1, 3}, {0, 2, 3}, {2, 17, 4}};
    for (const char* text : objects) {
        for (int inlet = 1; inlet < 3; inlet++) {
            for (const TypeCase& t : streamed_types()) {
                make(text);
                if (!obj) continue;
                if (inlet >= obj_ninlets(obj)) break;
                t_object* tee = box("t a a");
                p.connect(obj, 0, tee, 0);
                p.connect(tee, 1, obj, inlet);
                p.send(src, 0, std::string("outtype ") + t.name);
                p.send(src, 0, "packets 5 2 64");
                for (int round = 0; round < 2; round++)
                    for (const std::vector<int>& d : pictures) p.send(src, 0, "send " + words(d));
                expect_all_whole(std::string(text) + " back into inlet " + std::to_string(inlet) + " " + t.name);
                con.clear();
            }
        }
    }
}

// Settings changed between two rows of a picture: the rest of the picture
// must still be what its begin announced. "@" stands for the picture's type.
TEST_F(DrawingSweepTest, SettingsChangedDuringAPicture) {
    struct Midway {
        const char* text;
        int channels;  // of the (3, 5, channels) pictures
        std::vector<std::pair<int, std::string>> messages;
    };
    const Midway cases[] = {
        {"#draw_polygon + (3 @ # 1 2 3) (3 2 # 0 0 5 9 -3 4)", 3,
         {{0, "draw point"}, {0, "omit odd"}, {2, "1 2 # 1 1"}, {1, "1 @ # 7"}, {0, "draw line"}, {0, "rule multi"},
          {1, "3 @ # 4 5 6"}}},
        {"#draw_image + (2 2 3 @ # 1 2 3)", 3,
         {{0, "alpha 1"}, {1, "1 9 4 @ # 5"}, {0, "tile 1"}, {2, "-1 -3"}, {1, "0 4 3 @ # 0"}, {0, "alpha 0"},
          {1, "2 2 3 @ # 6"}}},
        {"#draw_image * (1 2 4 @ # 1 2 3 4)", 4, {{0, "alpha 1"}, {1, "1 9 3 @ # 5"}, {0, "alpha 0"}, {1, "1 2 4 @ # 5"}}},
        {"#layer", 4, {{1, "1 1 3 @ # 1"}, {1, "9 9 3 @ # 2"}, {1, "3 5 3 @ # 3"}}},
        {"#scale_by (3 2)", 3, {{1, "7"}, {0, "scale 1"}, {1, "0 -4"}}},
        {"#downscale_by 2 smoothly", 3, {{1, "5"}, {0, "smoothly 0"}, {1, "1"}}},
        {"#border (1 2) (2 1)", 3, {{1, "3 4"}, {2, "0 0 0"}, {1, "1 2 0"}}},
        {"#join -1 (3 5 2 @ # 9)", 3, {{0, "which_dim 0"}, {1, "1 1 1 @ # 4"}, {1, "7 5 3 @ # 1"}}},
        {"#transpose 0 -1", 3, {{1, "1"}, {2, "2"}, {1, "-3"}}},
        {"#reverse -1", 3, {{1, "0"}, {1, "-2"}}},
        {"#perspective", 3, {{0, "z 0"}, {0, "z -2147483648"}}},
        {"#draw_points + (3 @ # 1 2 3) (2 2 # -1 7 3 -9)", 3, {{0, "op *"}, {2, "1 3 # 1 1 1"}, {2, "1 2 # 0 0"}}},
    };
    auto typed = [](std::string s, const char* alias) {
        for (size_t i; (i = s.find('@')) != std::string::npos;) s.replace(i, 1, alias);
        return s;
    };
    for (const Midway& c : cases) {
        for (const TypeCase& t : streamed_types()) {
            if (t.alias[0] == 'f' && std::string(c.text) == "#layer") continue;  // refused by its inlets
            make(typed(c.text, t.alias));
            if (!obj) continue;
            std::string dims = "3 5 " + std::to_string(c.channels);
            long row = 5 * c.channels;
            p.send(src, 0, std::string("outtype ") + t.name);
            p.send(src, 0, "packets " + std::to_string(row));
            if (std::string(c.text) == "#layer") p.send(obj, 1, typed("3 5 3 @ # 7 8 9", t.alias));
            p.send(src, 0, "partial " + std::to_string(row) + " " + dims);
            for (const auto& m : c.messages) p.send(obj, m.first, typed(m.second, t.alias));
            p.send(src, 0, "more " + std::to_string(2 * row));
            p.send(src, 0, "send " + dims);  // and the next picture, with the new settings
            std::string what = std::string(c.text) + " " + t.name;
            EXPECT_EQ(kept["out"].size(), 2u) << what << "\n" << con.text;
            expect_all_whole(what);
            con.clear();
        }
    }
}
