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

// A receiver of the output's announcement sends the object a new setting
// ([t a b], its right outlet into a message for one of the object's inlets):
// the picture under way keeps the settings it began with, and the next
// picture takes the new one.
TEST_F(DrawingFeedbackTest, SettingSentBackOnTheAnnouncementWaitsForTheNextPicture) {
    struct Case {
        const char* text;
        int inlet;
        const char* setting;  // the message, made by [list append ...] -> [list trim]
        const char* type;
        std::vector<int> dims;
    };
    const Case cases[] = {
        // a larger padding: the output held more than it announced
        {"#border", 1, "3 4", "i", {2, 3, 2}},
        {"#border", 2, "3 4", "i", {2, 3, 2}},
        {"#border (0 1) (2 0)", 1, "0 0", "b", {3, 4, 3}},
        {"#perspective", 0, "z 3", "i", {2, 3, 3}},
        // another colour, operator or mode than the table and replica were made for
        {"#draw_polygon put (2 # 5 6) (4 2 # 0 0 0 3 3 3 3 0)", 1, "2 # 9 9", "i", {4, 4, 2}},
        {"#draw_polygon put (2 # 5 6) (4 2 # 0 0 0 3 3 3 3 0)", 0, "op +", "i", {4, 4, 2}},
        {"#draw_polygon put (2 # 5 6) (4 2 # 0 0 0 3 3 3 3 0)", 0, "draw line", "i", {4, 4, 2}},
        {"#draw_image put (1 1 3 # 7 8 9)", 2, "1 1", "i", {2, 3, 3}},
        {"#draw_image put (1 1 3 # 7 8 9)", 0, "tile", "i", {2, 3, 3}},
        {"#draw_image put (1 1 3 # 7 8 9)", 0, "op +", "i", {2, 3, 3}},
        {"#draw_points put 5 (2 2 # 0 0 1 1)", 0, "op +", "i", {3, 3}},
    };
    for (const Case& c : cases) {
        Values v;
        long n = 1;
        for (int d : c.dims) n *= d;
        for (long i = 0; i < n; i++) v.push_back(double((i * 7 + 3) % 50));
        auto draw = [&](bool loop) {
            make(c.text);
            if (loop) {
                t_object* t = box("t a b");
                t_object* setting = box(std::string("list append ") + c.setting);
                t_object* trim = box("list trim");
                p.connect(obj, 0, t, 0);
                p.connect(t, 1, setting, 0);
                p.connect(setting, 0, trim, 0);
                p.connect(trim, 0, obj, c.inlet);
            }
            KeptGrid first = run(c.type, c.dims, v, "5");
            KeptGrid second = run(c.type, c.dims, v, "5");
            return std::make_pair(first, second);
        };
        auto want = draw(false);
        std::string quiet = con.text;
        con.clear();
        auto got = draw(true);
        EXPECT_EQ(got.first.dims(), want.first.dims()) << c.text << " " << c.setting;
        EXPECT_EQ(got.first.values, want.first.values) << c.text << " " << c.setting;
        EXPECT_EQ(long(got.first.values.size()), long(got.first.dim.prod())) << c.text << " " << c.setting;
        EXPECT_TRUE(got.first.ended) << c.text << " " << c.setting;
        // the setting did arrive: the next picture follows it
        EXPECT_EQ(long(got.second.values.size()), long(got.second.dim.prod())) << c.text << " " << c.setting;
        EXPECT_NE(got.second.values, want.second.values) << c.text << " " << c.setting;
        EXPECT_TRUE(quiet.empty()) << c.text << "\n" << quiet;
        EXPECT_TRUE(con.text.empty()) << c.text << " " << c.setting << "\n" << con.text;
        con.clear();
    }
}

// A setting sent between two packets of a picture (its first half given,
// the second still to come) waits for the next picture: the picture under
// way is drawn with what its begin kept, whole, and the next follows the new
// setting.
TEST_F(DrawingFeedbackTest, SettingSentMidPictureWaitsForTheNextPicture) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, std::string>> setup;  // (inlet, message) before the pictures
        int inlet;
        const char* setting;
        std::vector<int> dims;
    };
    const char* square = "#draw_polygon put (2 # 5 6) (4 2 # 0 0 0 3 3 3 3 0)";
    const char* twice = "#draw_polygon put (2 # 5 6) (8 2 # 0 0 0 3 3 3 3 0 0 0 0 3 3 3 3 0)";
    const char* points = "#draw_points put (1 # 5) (2 2 # 0 0 1 1)";
    const char* image = "#draw_image put (1 1 3 # 7 8 9)";
    const Case cases[] = {
        {square, {}, 0, "op +", {4, 4, 2}},
        {square, {}, 0, "draw line", {4, 4, 2}},
        {twice, {}, 0, "rule winding", {4, 4, 2}},
        {square, {}, 1, "2 # 9 9", {4, 4, 2}},
        {square, {}, 2, "3 2 # 0 0 3 3 3 0", {4, 4, 2}},
        {"#layer", {{1, "4 4 3 # 1 2 3"}}, 1, "4 4 3 # 100", {4, 4, 4}},
        {"#join", {{1, "4 4 1 # 1"}}, 1, "4 4 2 # 7", {4, 4, 2}},
        {points, {}, 0, "op +", {3, 3, 1}},
        {points, {}, 1, "1 # 9", {3, 3, 1}},
        {points, {}, 2, "2 2 # 2 2 0 1", {3, 3, 1}},
        {image, {}, 0, "op +", {2, 3, 3}},
        {image, {}, 0, "tile", {2, 3, 3}},
        {image, {}, 1, "1 1 3 # 1 2 3", {2, 3, 3}},
        {image, {}, 2, "1 1", {2, 3, 3}},
    };
    for (const Case& c : cases) {
        long n = 1;
        for (int d : c.dims) n *= d;
        Values v;
        for (long i = 0; i < n; i++) v.push_back(double((i * 7 + 3) % 50));
        auto two_pictures = [&](bool mid) {
            make(c.text);
            for (const auto& m : c.setup) p.send(obj, m.first, m.second);
            std::vector<KeptGrid> r;
            if (mid) {
                feed("i", c.dims, v, "5");  // sets the source up; its picture is the reference's
                r.push_back(take());
                p.send(src, 0, "partial " + std::to_string(n / 2) + " " + words(c.dims));
                p.send(obj, c.inlet, c.setting);
                p.send(src, 0, "more " + std::to_string(n - n / 2));
            } else {
                feed("i", c.dims, v, "5");
                r.push_back(take());
                feed("i", c.dims, v, "5");
            }
            r.push_back(take());
            if (!mid) p.send(obj, c.inlet, c.setting);
            feed("i", c.dims, v, "5");
            r.push_back(take());
            return r;
        };
        std::string what = std::string(c.text) + " / " + c.setting;
        std::vector<KeptGrid> want = two_pictures(false), got = two_pictures(true);
        ASSERT_EQ(got.size(), 3u) << what;
        EXPECT_EQ(got[1].dims(), want[1].dims()) << what;
        EXPECT_EQ(got[1].values, want[1].values) << what;
        EXPECT_TRUE(got[1].ended) << what;
        EXPECT_EQ(got[2].dims(), want[2].dims()) << what;
        EXPECT_EQ(got[2].values, want[2].values) << what;
        EXPECT_NE(got[2].values, want[1].values) << what;  // the setting did arrive
        EXPECT_TRUE(con.text.empty()) << what << "\n" << con.text;
        con.clear();
    }
}
