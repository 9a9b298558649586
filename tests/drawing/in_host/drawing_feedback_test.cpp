// The drawing objects with their output fed back into one of their own right
// inlets through [t a a]: the announcement of the output begins a new right
// grid while the picture is being begun. The picture must be drawn with the
// grids its begin checked, exactly as without the loop.
#include "drawing_support.hpp"

using namespace vxtest;

namespace {

struct FeedbackCase {
    const char* what;
    std::string text;                // the object
    std::vector<std::pair<int, std::string>> setup;  // (inlet, message) before the picture
    int back;                        // the inlet the output comes back to
    const char* type;                // the picture's type alias
    std::vector<int> dims;
};

}  // namespace

struct DrawingFeedbackTest : DrawingTest {
    KeptGrid draw(const FeedbackCase& c, bool loop) {
        make(c.text);
        for (const auto& m : c.setup) p.send(obj, m.first, m.second);
        if (loop) {
            t_object* t = box("t a a");
            p.connect(obj, 0, t, 0);
            p.connect(t, 1, obj, c.back);
        }
        long n = 1;
        for (int d : c.dims) n *= d;
        Values v;
        for (long i = 0; i < n; i++) v.push_back(double((i * 37 + 11) % 200));
        return run(c.type, c.dims, v, "24");
    }
};

TEST_F(DrawingFeedbackTest, OutputFedBackIntoARightInletDuringTheBegin) {
    const Values rgba = picture(2, 2, 4, [](int y, int x, int c) { return c == 3 ? 64 * (y * 2 + x) : 50 + c; });
    const std::string image = grid_text({2, 2, 4}, "i", rgba);
    const FeedbackCase cases[] = {
        // the image comes back with 3 channels where alpha mode reads 4
        {"draw_image alpha", "#draw_image put", {{0, "alpha 1"}, {1, image}}, 1, "i", {2, 16, 3}},
        // the stored picture comes back as int32 under a uint8 picture
        {"layer", "#layer", {{1, grid_text({2, 16, 3}, "b", Values(96, 7))}}, 1, "b", {2, 16, 4}},
        // the right grid comes back larger than the one the output was sized for
        {"join", "#join 0", {{1, grid_text({2, 16}, "i", Values(32, 3))}}, 1, "i", {2, 16}},
        // the points come back as the picture, with more coordinates than it has dimensions
        {"draw_points", "#draw_points put 5 (3 2 # 0 0 1 1 3 15)", {}, 2, "i", {4, 16}},
    };
    for (const FeedbackCase& c : cases) {
        KeptGrid want = draw(c, false);
        KeptGrid got = draw(c, true);
        EXPECT_EQ(got.dims(), want.dims()) << c.what;
        EXPECT_EQ(got.type(), want.type()) << c.what;
        EXPECT_EQ(got.values, want.values) << c.what;
        EXPECT_TRUE(con.text.empty()) << c.what << "\n" << con.text;
        con.clear();
    }
}

// A message that sets a stored grid while a grid for the same field streams
// into its inlet across several messages: the rest of the stream must not be
// written past the grid the message left.
TEST_F(DrawingFeedbackTest, GridSetByAMessageWhileItsInletReceivesOne) {
    struct Case {
        const char* text;
        int inlet;
        std::vector<int> dims;  // of the streamed grid, int32
        const char* selector;   // the message, with one nested-list argument
        const char* grid;
        std::vector<int> picture;
    };
    const Case cases[] = {
        {"#draw_polygon", 2, {300, 2}, "polygon", "1 2 # 0 0", {2, 2, 1}},
        {"#draw_polygon", 1, {600}, "color", "1 # 5", {2, 2, 1}},
        {"#draw_image", 1, {20, 20, 3}, "image", "1 1 3 # 1 2 3", {2, 2, 3}},
        {"#draw_points", 2, {300, 2}, "points", "1 2 # 0 0", {2, 2}},
    };
    for (const Case& c : cases) {
        make(c.text);
        t_object* right = box("vxtest/gsrc");
        p.connect(right, 0, obj, c.inlet);
        long n = 1;
        for (int d : c.dims) n *= d;
        p.send(right, 0, "packets " + std::to_string(n / 2));
        p.send(right, 0, "partial " + std::to_string(n / 2) + " " + words(c.dims));
        send_nested(c.selector, c.grid);
        p.send(right, 0, "more " + std::to_string(n - n / 2));
        KeptGrid g = run("i", c.picture, Values(4, 0));
        EXPECT_EQ(long(g.values.size()), long(g.dim.prod())) << c.text << " " << c.selector;
        con.clear();
    }
}
