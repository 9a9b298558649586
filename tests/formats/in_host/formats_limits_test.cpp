// The file objects at the edges of what a file or a disk allows: writes that
// only the final flush finds failed, and headers that claim more than their
// file can hold.
#include "formats_support.hpp"
#include <png.h>
#include <zlib.h>
extern "C" {
#include <jpeglib.h>
}

using namespace vxtest;

namespace {

// An RGB JPEG picture of w x h pixels, progressive or not.
Bytes rgb_jpeg(int w, int h, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8> row(size_t(w) * 3);
    for (int y = 0; y < h; y++) {
        for (size_t x = 0; x < row.size(); x++) row[x] = uint8(x * 7 + size_t(y) * 3);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    Bytes b(out, out + size);
    free(out);
    jpeg_destroy_compress(&c);
    return b;
}

// The picture with the size in its progressive frame header replaced.
Bytes claiming(Bytes b, int w, int h) {
    for (size_t i = 0; i + 9 < b.size(); i++)
        if (b[i] == 0xff && b[i + 1] == 0xc2) {
            b[i + 5] = uint8(h >> 8), b[i + 6] = uint8(h), b[i + 7] = uint8(w >> 8), b[i + 8] = uint8(w);
            return b;
        }
    ADD_FAILURE() << "no progressive frame header";
    return b;
}

}  // namespace

TEST_F(FormatsTest, WritersReportAFullDisk) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    struct Case {
        const char* cls;
        const char* grid;
        const char* error;
    } cases[] = {
        {"#io.png", "2 2 3 # 9", "png write error"},
        {"#io.png", "300 400 3 # 9", "png write error"},
        {"#io.ppm", "2 2 3 # 9", "write error: No space left on device"},
        {"#io.grid", "2 2 3 # 9", "can't fflush: No space left on device"},
        {"#io.jpeg", "2 2 3 # 9", "Output file write error"},
    };
    for (const Case& c : cases) {
        t_object* w = box(std::string(c.cls) + " out /dev/full");
        ASSERT_TRUE(w) << c.cls;
        p.send(w, 0, c.grid);
        expect_error(c.error);
    }
}

TEST_F(FormatsTest, HeadersClaimingMoreThanTheirFileAreRefused) {
    // 26700x26700 progressive: the library would buffer gigabytes of
    // coefficients before the first row
    const Bytes forged = claiming(rgb_jpeg(20, 12, true), 26700, 26700);
    put("forged.jpg", forged);
    bang(reader("#io.jpeg", "forged.jpg"));
    expect_error("JPEG header claims 26700x26700 pixels, more than a file of " + std::to_string(forged.size()) +
                 " bytes can hold");
    EXPECT_TRUE(kept["out"].empty());
    // real pictures still read, progressive ones too, and a cut one is completed
    for (bool progressive : {false, true}) {
        put("real.jpg", rgb_jpeg(640, 480, progressive));
        bang(reader("#io.jpeg", "real.jpg"));
        ASSERT_EQ(kept["out"].size(), 1u);
        EXPECT_EQ(kept["out"][0].dims(), "Dim[480,640,3]");
        EXPECT_EQ(kept["out"][0].values.size(), 480u * 640 * 3);
        kept.clear();
    }
    Bytes real = rgb_jpeg(640, 480, true);
    put("cut.jpg", Bytes(real.begin(), real.begin() + long(real.size() / 3)));
    bang(reader("#io.jpeg", "cut.jpg"));
    ASSERT_EQ(kept["out"].size(), 1u);
    EXPECT_EQ(kept["out"][0].values.size(), 480u * 640 * 3);
    kept.clear();
    con.clear();

    // a grid header with no body at all: its values are zeros
    put("headonly.grid", Bytes{0x7f, 'g', 'r', 'i', 'd', 8, 0, 0});
    bang(reader("#io.grid", "headonly.grid"));
    ASSERT_EQ(kept["out"].size(), 1u);
    EXPECT_EQ(kept["out"][0].values, values({0}));
    kept.clear();
    expect_error("can't read grid data (body): end of file");

    // an empty picture is complete at once, however many rows of nothing it claims
    put("empty.pgm", std::string("P5 0 511020296 255\n"));
    bang(reader("#io.ppm", "empty.pgm"));
    ASSERT_EQ(kept["out"].size(), 1u);
    EXPECT_EQ(kept["out"][0].dims(), "Dim[511020296,0,1]");
    EXPECT_TRUE(kept["out"][0].ended);
    kept.clear();
    expect_quiet();

    // a PNG header claiming 40000x40000 RGBA pixels over a few bytes, before
    // anything is allocated for them
    Bytes png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                 0, 0, 0x9c, 0x40, 0, 0, 0x9c, 0x40, 8, 6, 0, 0, 0};
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; i++) png.push_back(uint8(crc >> (24 - 8 * i)));
    png.insert(png.end(), {0, 0, 0, 100, 'I', 'D', 'A', 'T'});  // the data's chunk begins, then the file ends
    put("forged.png", png);
    bang(reader("#io.png", "forged.png"));
    expect_error("picture too big for its file: 40000 rows of 40000 pixels in 33 bytes");
    EXPECT_TRUE(kept["out"].empty());
}
