// JPEG and PNG pictures: written by the objects and read back, pictures of
// kinds the objects do not write made here with the libraries themselves,
// and damaged files refused without harm to the host.
#include "formats_support.hpp"
#include <png.h>
extern "C" {
#include <jpeglib.h>
}

using namespace vxtest;

namespace {

// A grey JPEG picture whose value at (y, x) is f(y, x).
template <class F> void write_grey_jpeg(const std::string& path, int w, int h, F f) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    FILE* file = fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&c, file);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8> row = std::vector<uint8>(size_t(w));
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) row[size_t(x)] = uint8(f(y, x));
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(file);
}

struct PngSpec {
    int w, h, depth, color;
    std::vector<Bytes> rows;             // packed rows as the file holds them
    std::vector<png_color> palette;      // for palette pictures
    Bytes trns;                          // transparency entries, if any
    int trns_grey = -1;                  // the transparent grey value, if any
    int interlace = PNG_INTERLACE_NONE;
    double gamma = 0;                    // a gamma chunk, if not 0
};

void write_png(const std::string& path, const PngSpec& s) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    FILE* file = fopen(path.c_str(), "wb");
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng failed writing " << path;
    } else {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(s.w), png_uint_32(s.h), s.depth, s.color, s.interlace,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
        if (!s.trns.empty()) png_set_tRNS(png, info, s.trns.data(), int(s.trns.size()), nullptr);
        png_color_16 grey = {};
        grey.gray = png_uint_16(s.trns_grey);
        if (s.trns_grey >= 0) png_set_tRNS(png, info, nullptr, 0, &grey);
        if (s.gamma) png_set_gAMA(png, info, s.gamma);
        png_write_info(png, info);
        int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; pass++)
            for (const Bytes& r : s.rows) png_write_row(png, r.data());
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    fclose(file);
}

}  // namespace

// ---------------------------------------------------------------- JPEG

TEST_F(FormatsTest, JpegRoundTripRowByRow) {
    // a smooth RGB picture of 300 x 40: lossy, but close at quality 100
    const int w = 300, h = 40;
    std::ostringstream msg;
    msg << h << " " << w << " 3 #";
    Values want;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++) {
                int v = c == 0 ? x * 255 / w : c == 1 ? y * 255 / h : 128;
                want.push_back(v);
                msg << " " << v;
            }
    t_object* wr = writer("#io.jpeg", "smooth.jpg");
    p.send(wr, 0, "quality 100");
    p.send(wr, 0, msg.str());
    expect_quiet();
    t_object* r = reader("#io.jpeg", "smooth.jpg");
    bang(r);
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[40,300,3]");
    EXPECT_EQ(g.type(), "int32");
    EXPECT_EQ(g.packets, std::vector<long>(h, w * 3)) << "one packet per row";
    ASSERT_EQ(g.values.size(), want.size());
    double worst = 0;
    for (size_t i = 0; i < want.size(); i++) worst = std::max(worst, std::fabs(g.values[i] - want[i]));
    EXPECT_LE(worst, 8);
    bang(r);
    EXPECT_EQ(said(), Lines{"bang"}) << "one picture, read to its end";
    p.send(r, 0, "rewind");
    p.send(r, 0, "cast uint8");
    bang(r);
    EXPECT_EQ(take().type(), "uint8");
    // an empty file, and a writer's fresh file, have nothing to read
    put("empty.jpg", Bytes{});
    bang(reader("#io.jpeg", "empty.jpg"));
    bang(keeping("#io.jpeg out " + path("fresh.jpg")));
    EXPECT_EQ(said(), (Lines{"bang", "bang"}));
    expect_quiet();
}

TEST_F(FormatsTest, JpegGreyAndTypes) {
    write_grey_jpeg(path("grey.jpg"), 16, 8, [](int y, int x) { return y * 16 + x; });
    bang(reader("#io.jpeg", "grey.jpg"));
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[8,16,1]");
    for (size_t i = 0; i < g.values.size(); i++) EXPECT_NEAR(g.values[i], double(i), 3) << i;
    // uint8 and int16 grids are written like int32 ones
    t_object* a = writer("#io.jpeg", "a.jpg");
    t_object* b = writer("#io.jpeg", "b.jpg");
    t_object* c = writer("#io.jpeg", "c.jpg");
    p.send(a, 0, "2 2 3 b # 10 20 30 40 50 60 70 80 90 100 110 120");
    p.send(b, 0, "2 2 3 s # 10 20 30 40 50 60 70 80 90 100 110 120");
    p.send(c, 0, "2 2 3 # 10 20 30 40 50 60 70 80 90 100 110 120");
    EXPECT_EQ(get("a.jpg"), get("b.jpg"));
    EXPECT_EQ(get("a.jpg"), get("c.jpg"));
    EXPECT_GT(get("a.jpg").size(), 100u);
}

TEST_F(FormatsTest, JpegQualityIsClamped) {
    const char* picture = "8 8 3 # 0 50 100 150 200 250 0 50 100 150 200 250 0 50 100 150 200 250 0 50 100 150 "
                          "200 250 9 99 199 9 99 199 9 99 199 9 99 199 9 99 199 9 99 199";
    auto written = [&](const char* quality) {
        t_object* w = writer("#io.jpeg", "q.jpg");
        p.send(w, 0, quality);
        p.send(w, 0, picture);
        return get("q.jpg");
    };
    EXPECT_EQ(written("quality -5"), written("quality 0"));
    EXPECT_EQ(written("quality 150"), written("quality 100"));
    EXPECT_NE(written("quality 0"), written("quality 100"));
    t_object* w = writer("#io.jpeg", "q.jpg");
    p.send(w, 0, "quality 1 2");
    expect_error("got 2 args instead of 1");
    p.send(w, 0, "quality 40000");
    expect_error("value 40000.000000 is out of range");
    p.send(w, 0, "get quality");
    expect_error("missing ___get");
}

TEST_F(FormatsTest, JpegWriterRefusals) {
    t_object* w = writer("#io.jpeg", "x.jpg");
    struct Case {
        const char* msg;
        const char* error;
    } cases[] = {
        {"10 10 4 #", "expecting 3 channels (got 4)"},
        {"10 30 #", "expecting 3 dimensions: rows,columns,channels"},
        {"float 5", "expecting 3 dimensions: rows,columns,channels"},
        {"2 2 3 f #", "number type float32 not supported here"},
        {"0 4 3 #", "Empty JPEG image"},
    };
    for (const Case& c : cases) {
        p.send(w, 0, c.msg);
        expect_error(c.error);
    }
    EXPECT_TRUE(get("x.jpg").empty());
    // two pictures follow each other in the file
    p.send(w, 0, "1 1 3 # 1 2 3");
    size_t one = get("x.jpg").size();
    p.send(w, 0, "1 1 3 # 1 2 3");
    Bytes both = get("x.jpg");
    ASSERT_EQ(both.size(), 2 * one);
    EXPECT_EQ(Bytes(both.begin(), both.begin() + long(one)), Bytes(both.begin() + long(one), both.end()));
    // a writer whose file is read-only fails at the end, and the next grid starts afresh
    put("ro.jpg", Bytes{1});
    t_object* ro = reader("#io.jpeg", "ro.jpg");
    p.send(ro, 0, "1 1 3 # 1 2 3");
    EXPECT_TRUE(con.has("Output file write error")) << con.text;
    con.clear();
    p.send(ro, 0, "1 1 3 # 1 2 3");
    EXPECT_TRUE(con.has("Output file write error")) << con.text;
    con.clear();
}

TEST_F(FormatsTest, JpegDamagedFilesAreRefused) {
    put("gif.jpg", std::string("GIF89a, not at all a JPEG picture"));
    t_object* r = reader("#io.jpeg", "gif.jpg");
    for (int i = 0; i < 2; i++) {
        bang(r);
        expect_error("Not a JPEG file: starts with 0x47 0x49");
        p.send(r, 0, "rewind");
    }
    EXPECT_TRUE(got_nothing());

    // every cut of a real picture: a whole grid (the library fills a short
    // picture in), or a refusal; never a crash or a grid left open
    t_object* w = writer("#io.jpeg", "full.jpg");
    p.send(w, 0, "quality 90");
    std::ostringstream msg;
    msg << "16 24 3 #";
    for (int i = 0; i < 16 * 24 * 3; i++) msg << " " << (i * 7) % 256;
    p.send(w, 0, msg.str());
    Bytes full = get("full.jpg");
    ASSERT_GT(full.size(), 200u);
    int grids = 0;
    for (size_t cut = 1; cut < full.size(); cut += full.size() / 23) {
        put("cut.jpg", Bytes(full.begin(), full.begin() + long(cut)));
        bang(reader("#io.jpeg", "cut.jpg"));
        for (const KeptGrid& g : kept["out"]) {
            EXPECT_TRUE(g.ended) << cut;
            grids++;
        }
        kept.clear();
        con.clear();
    }
    EXPECT_GT(grids, 0) << "late cuts still give the picture";
    // the object still works afterwards
    p.send(r, 0, "open in " + path("full.jpg"));
    bang(r);
    EXPECT_EQ(take().dims(), "Dim[16,24,3]");
}

// ---------------------------------------------------------------- PNG

TEST_F(FormatsTest, PngRoundTripEveryChannelCount) {
    struct Case {
        const char* msg;
        const char* dims;
        Values want;
    } cases[] = {
        {"2 4 3 # 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24", "Dim[2,4,3]", iota(24, 1)},
        {"2 2 2 # 0 255 256 -1 300 1 2 3", "Dim[2,2,2]", {0, 255, 0, 255, 44, 1, 2, 3}},
        {"1 3 1 b # 0 128 255", "Dim[1,3,1]", {0, 128, 255}},
        {"1 1 4 s # 1 2 3 -1000", "Dim[1,1,4]", {1, 2, 3, 24}},
    };
    t_object* w = writer("#io.png", "all.png");
    for (const Case& c : cases) p.send(w, 0, c.msg);
    expect_quiet();
    t_object* r = reader("#io.png", "all.png");
    for (const Case& c : cases) {
        bang(r);
        KeptGrid g = take();
        EXPECT_EQ(g.dims(), c.dims) << c.msg;
        EXPECT_EQ(g.type(), "int32");
        EXPECT_EQ(g.packets.size(), 1u) << "the whole picture in one packet";
        EXPECT_EQ(g.values, c.want) << c.msg;
    }
    bang(r);
    EXPECT_EQ(said(), Lines{"bang"});
    p.send(r, 0, "rewind");
    p.send(r, 0, "cast b");
    bang(r);
    EXPECT_EQ(take().type(), "uint8");
    // no rows: no data call, nothing written
    t_object* e = writer("#io.png", "none.png");
    p.send(e, 0, "0 5 3 #");
    p.send(e, 0, "5 0 1 #");
    EXPECT_TRUE(get("none.png").empty());
    expect_quiet();
}

TEST_F(FormatsTest, PngKindsTheWriterDoesNotMake) {
    // 16-bit RGB: stripped to the high bytes
    write_png(path("deep.png"), {1, 1, 16, PNG_COLOR_TYPE_RGB, {{0x12, 0x34, 0xab, 0xcd, 0xff, 0x00}}, {}, {}});
    // 1-bit grey: expanded to 0 and 255
    write_png(path("bits.png"), {4, 1, 1, PNG_COLOR_TYPE_GRAY, {{0xa0}}, {}, {}});
    // a palette with transparency: RGBA
    write_png(path("pal.png"), {2, 1, 8, PNG_COLOR_TYPE_PALETTE, {{1, 0}}, {{10, 20, 30}, {40, 50, 60}}, {7}});
    // grey with a transparent value: grey and alpha
    PngSpec gt{2, 1, 8, PNG_COLOR_TYPE_GRAY, {{5, 9}}, {}, {}, 9};
    write_png(path("greyt.png"), gt);
    // interlaced (Adam7), 3 x 3 grey
    PngSpec il{3, 3, 8, PNG_COLOR_TYPE_GRAY, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {}, {}, -1, PNG_INTERLACE_ADAM7};
    write_png(path("adam7.png"), il);
    // linear values (gamma 1) brought to a screen of gamma 2.2
    PngSpec lin{3, 1, 8, PNG_COLOR_TYPE_GRAY, {{0, 128, 255}}, {}, {}, -1, PNG_INTERLACE_NONE, 1.0};
    write_png(path("linear.png"), lin);
    struct Case {
        const char* file;
        const char* dims;
        Values want;
    } cases[] = {
        {"deep.png", "Dim[1,1,3]", {0x12, 0xab, 0xff}},
        {"bits.png", "Dim[1,4,1]", {255, 0, 255, 0}},
        {"pal.png", "Dim[1,2,4]", {40, 50, 60, 255, 10, 20, 30, 7}},
        {"greyt.png", "Dim[1,2,2]", {5, 255, 9, 0}},
        {"adam7.png", "Dim[3,3,1]", iota(9, 1)},
        {"linear.png", "Dim[1,3,1]", {0, 186, 255}},
    };
    for (const Case& c : cases) {
        bang(reader("#io.png", c.file));
        KeptGrid g = take();
        EXPECT_EQ(g.dims(), c.dims) << c.file;
        EXPECT_EQ(g.values, c.want) << c.file;
    }
    expect_quiet();
}

TEST_F(FormatsTest, PngRefusals) {
    t_object* w = writer("#io.png", "x.png");
    struct Case {
        const char* msg;
        const char* error;
    } cases[] = {
        {"2 2 5 #", "expecting 1 to 4 channels (got 5)"},
        {"2 2 0 #", "expecting 1 to 4 channels (got 0)"},
        {"4 4 # 1", "expecting 3 dimensions: rows,columns,channels"},
        {"float 1", "expecting 3 dimensions: rows,columns,channels"},
        {"1 1 1 f # 1", "number type float32 not supported here"},
    };
    for (const Case& c : cases) {
        p.send(w, 0, c.msg);
        expect_error(c.error);
    }
    EXPECT_TRUE(get("x.png").empty());
    // a read-only file: the library's write fails, the host goes on
    put("ro.png", Bytes{});
    t_object* ro = reader("#io.png", "ro.png");
    p.send(ro, 0, "1 1 1 # 1");
    expect_error("png write error");

    put("short.png", Bytes{0x89, 'P', 'N', 'G'});
    put("gif.png", std::string("GIF89a and more bytes"));
    for (const char* f : {"short.png", "gif.png"}) {
        bang(reader("#io.png", f));
        expect_error("bad signature");
    }
    EXPECT_TRUE(got_nothing());
}

TEST_F(FormatsTest, PngDamagedFilesAreRefused) {
    t_object* w = writer("#io.png", "full.png");
    std::ostringstream msg;
    msg << "8 8 3 #";
    for (int i = 0; i < 8 * 8 * 3; i++) msg << " " << (i * 37) % 256;
    p.send(w, 0, msg.str());
    Bytes full = get("full.png");
    for (size_t cut = 8; cut < full.size(); cut += 5) {
        put("cut.png", Bytes(full.begin(), full.begin() + long(cut)));
        bang(reader("#io.png", "cut.png"));
        EXPECT_TRUE(con.has("png read error")) << cut << "\n" << con.text;
        EXPECT_TRUE(got_nothing()) << cut;
        con.clear();
    }
    // a changed byte inside the compressed data fails its checksum
    Bytes bad = full;
    bad[bad.size() / 2] ^= 0x55;
    put("bad.png", bad);
    t_object* r = reader("#io.png", "bad.png");
    bang(r);
    expect_error("png read error");
    // and the object reads a good file afterwards
    p.send(r, 0, "open in " + path("full.png"));
    bang(r);
    EXPECT_EQ(take().dims(), "Dim[8,8,3]");
}

// The file goes away in the middle of a picture being written: the library
// lets go of the stream first, the rest of that picture is dropped, and the
// next picture is written whole.
TEST_F(FormatsTest, JpegFileClosedInTheMiddleOfAPicture) {
    t_object* src = box("vxtest/gsrc");
    t_object* w = writer("#io.jpeg", "first.jpg");
    p.connect(src, 0, w, 0);
    p.send(src, 0, "values 10 200 30");
    p.send(src, 0, "partial 48 32 16 3");  // one row of 16 pixels
    p.send(w, 0, "close");
    p.send(src, 0, "more 48");
    p.send(w, 0, "open out " + path("second.jpg"));
    p.send(src, 0, "more 1440");
    EXPECT_TRUE(get("second.jpg").empty()) << "no part of the first picture in the second file";
    p.send(src, 0, "send 32 16 3");
    expect_quiet();
    t_object* r = reader("#io.jpeg", "second.jpg");
    bang(r);
    EXPECT_EQ(take().dims(), "Dim[32,16,3]");
}

// Receivers of the first row send the reader a message of their own: the
// reader is not misled and reads nothing that is gone.
TEST_F(FormatsTest, ReadersAnswerTheirReceiversInTheMiddle) {
    std::ostringstream rows;
    rows << "3 100 3 #";
    for (int i = 0; i < 900; i++) rows << " " << i % 256;
    p.send(writer("#io.jpeg", "rows.jpg"), 0, rows.str());
    p.send(writer("#io.png", "rows.png"), 0, rows.str());
    t_object* w = writer("#io.ppm", "rows.ppm");
    p.send(w, 0, rows.str());
    p.send(w, 0, rows.str());
    struct Case {
        const char* cls;
        const char* file;
        const char* poke;
        const char* error;  // what the poke gets, if anything
        size_t values;      // what arrives of the grid being read
    } cases[] = {
        {"#io.jpeg", "rows.jpg", "close", "the file was closed while it was read", 300},
        {"#io.ppm", "rows.ppm", "close", "the file was closed while it was read", 300},
        {"#io.jpeg", "rows.jpg", "bang", "already reading from this file", 900},
        {"#io.jpeg", "rows.jpg", "1 1 3 # 1 2 3", "Output file write error", 900},
        {"#io.ppm", "rows.ppm", "bang", "already reading from this file", 900},
        {"#io.png", "rows.png", "bang", "already reading from this file", 900},
    };
    for (const Case& c : cases) {
        t_object* r = reader(c.cls, c.file);
        p.connect(r, 0, box("vxtest/fpoke"), 0);
        poke_target = r;
        poke_text = c.poke;
        bang(r);
        expect_error(c.error);
        std::vector<KeptGrid>& v = kept["out"];
        ASSERT_EQ(v.size(), 1u) << c.cls << " " << c.poke;
        EXPECT_TRUE(v[0].ended) << c.cls << " " << c.poke;
        EXPECT_EQ(v[0].values.size(), c.values) << c.cls << " " << c.poke;
        kept.clear();
    }
    // the second picture of the file was left where it was
    t_object* r = reader("#io.ppm", "rows.ppm");
    p.connect(r, 0, box("vxtest/fpoke"), 0);
    poke_target = r;
    poke_text = "bang";
    bang(r);
    expect_error("already reading from this file");
    bang(r);
    EXPECT_EQ(kept["out"].size(), 2u);
    EXPECT_EQ(kept["out"].back().values, kept["out"].front().values);
}
