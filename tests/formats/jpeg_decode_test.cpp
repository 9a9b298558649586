// The JPEG decoder against libjpeg used plainly: whatever the decoder does
// with its row buffer, it must give exactly what the library's default
// decoding (accurate inverse DCT, smooth upsampling, its colour conversion)
// writes into an ordinary buffer of the whole picture.
#include "formats/decoding.hpp"
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>
extern "C" {
#include <jpeglib.h>
}

namespace vexa {

namespace {
using Bytes = std::vector<unsigned char>;

struct Picture {
    int w, h, components;
    bool subsampled;  // chroma at half width and height, as the writer's defaults give
    int marker = 0;   // bytes of an application marker to write before the picture
};

// A picture with edges, gradients and noise in every channel, so that every
// stage of the decoding has work that shows in its output.
Bytes make_pixels(const Picture& p) {
    Bytes px(size_t(p.w) * p.h * p.components);
    uint32_t seed = 12345;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++)
            for (int c = 0; c < p.components; c++) {
                seed = seed * 1103515245u + 12345u;
                int v = ((x * (c + 1) * 7 + y * 3) & 255) ^ ((x / 9 + y / 5) % 2 ? 0x50 : 0);
                v = (v + int(seed >> 27)) & 255;
                px[(size_t(y) * p.w + x) * p.components + c] = (unsigned char)v;
            }
    return px;
}

Bytes compress(const Picture& p, const Bytes& px) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(p.w);
    c.image_height = JDIMENSION(p.h);
    c.input_components = p.components;
    c.in_color_space = p.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, FALSE);
    if (p.components == 3 && !p.subsampled)
        for (int i = 0; i < 3; i++) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    if (p.marker) {
        Bytes m(size_t(p.marker), 0x5a);
        jpeg_write_marker(&c, JPEG_APP0 + 5, m.data(), unsigned(m.size()));
    }
    for (int y = 0; y < p.h; y++) {
        JSAMPROW r = const_cast<unsigned char*>(px.data()) + size_t(y) * p.w * p.components;
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes file(out, out + size);
    free(out);
    return file;
}

// The library's default decoding into one buffer of the whole picture.
Bytes plain_decode(const Bytes& file) {
    jpeg_decompress_struct d;
    jpeg_error_mgr e;
    d.err = jpeg_std_error(&e);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), (unsigned long)file.size());
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    const size_t stride = size_t(d.output_width) * d.output_components;
    Bytes px(stride * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = px.data() + stride * d.output_scanline;
        jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return px;
}

struct Keep : vexa::GridSink {
    vexa::Dim dim = vexa::Dim(0);
    vexa::NumberTypeE type = vexa::int32_e;
    Bytes values;
    std::vector<long> pieces;
    int aligned = 0;  // pieces that began on a 16-byte boundary
    bool begin(const vexa::Dim& d, vexa::NumberTypeE t) override {
        dim = d;
        type = t;
        return true;
    }
    bool give(long n, void* data) override {
        const unsigned char* b = static_cast<unsigned char*>(data);
        values.insert(values.end(), b, b + n);
        pieces.push_back(n);
        aligned += reinterpret_cast<uintptr_t>(data) % 16 == 0;
        return true;
    }
    std::vector<std::string> warnings;
    void warn(const char* text) override { warnings.push_back(text); }
};

FILE* as_file(const Bytes& b) {
    FILE* f = tmpfile();
    if (!b.empty()) fwrite(b.data(), 1, b.size(), f);
    rewind(f);
    return f;
}

TEST(JpegDecode, GivesTheLibrarysPlainDecodingRowByRow) {
    // widths that are no multiple of the library's vector widths, heights no
    // multiple of its 16-row groups; one row wider than a packet
    const Picture cases[] = {{333, 37, 3, true}, {1920, 18, 3, true}, {97, 21, 3, false}, {61, 9, 1, false}};
    for (const Picture& p : cases) {
        SCOPED_TRACE(std::to_string(p.w) + "x" + std::to_string(p.h) + "x" + std::to_string(p.components) +
                     (p.subsampled ? " 4:2:0" : ""));
        const Bytes file = compress(p, make_pixels(p));
        FILE* f = as_file(file);
        Keep k;
        std::string failure;
        ASSERT_TRUE(vexa::jpeg_decode(f, vexa::int64(file.size()), k, failure)) << failure;
        fclose(f);
        EXPECT_EQ(k.dim, vexa::Dim(p.h, p.w, p.components));
        EXPECT_EQ(k.type, vexa::uint8_e);
        EXPECT_EQ(k.pieces, std::vector<long>(size_t(p.h), long(p.w) * p.components));
        EXPECT_TRUE(k.values == plain_decode(file)) << "values differ from the library's own decoding";
        // Rows on 16-byte boundaries would be written past the caches by
        // the library's colour conversion (see the decoder).
        EXPECT_EQ(k.aligned, 0);
        EXPECT_TRUE(k.warnings.empty());
    }
}

// Where the library's own file source leaves a file after one picture.
long plain_stop(const Bytes& file) {
    FILE* f = as_file(file);
    jpeg_decompress_struct d;
    jpeg_error_mgr e;
    d.err = jpeg_std_error(&e);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    Bytes row(size_t(d.output_width) * d.output_components);
    JSAMPROW r = row.data();
    while (d.output_scanline < d.output_height) jpeg_read_scanlines(&d, &r, 1);
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    long at = ftell(f);
    fclose(f);
    return at;
}

TEST(JpegDecode, LeavesTheFileWhereTheLibrarysSourceWould) {
    // A picture with a marker that spans several of the library's blocks,
    // then what may follow it in a file: nothing, a little, a second
    // picture, more than a block of anything.
    const Picture p = {200, 40, 3, true, 9000};
    const Bytes one = compress(p, make_pixels(p));
    const Bytes two = compress({64, 16, 3, true}, make_pixels({64, 16, 3, true}));
    const std::vector<std::pair<const char*, Bytes>> tails = {
        {"nothing", {}}, {"ten bytes", Bytes(10, 7)}, {"a second picture", two}, {"70000 bytes", Bytes(70000, 1)}};
    for (const auto& tail : tails)
        for (bool sized : {true, false}) {
            SCOPED_TRACE(std::string(tail.first) + (sized ? ", size known" : ", size unknown"));
            Bytes file = one;
            file.insert(file.end(), tail.second.begin(), tail.second.end());
            FILE* f = as_file(file);
            Keep k;
            std::string failure;
            ASSERT_TRUE(vexa::jpeg_decode(f, sized ? vexa::int64(file.size()) : -1, k, failure)) << failure;
            EXPECT_EQ(ftell(f), plain_stop(file));
            fclose(f);
            EXPECT_TRUE(k.values == plain_decode(one));
        }
}

TEST(JpegDecode, CompletesAPictureCutShort) {
    const Picture p = {120, 64, 3, true};
    Bytes file = compress(p, make_pixels(p));
    file.resize(file.size() * 2 / 3);
    FILE* f = as_file(file);
    Keep k;
    std::string failure;
    ASSERT_TRUE(vexa::jpeg_decode(f, vexa::int64(file.size()), k, failure)) << failure;
    EXPECT_EQ(ftell(f), long(file.size()));
    fclose(f);
    EXPECT_EQ(k.values.size(), size_t(120 * 64 * 3)) << "the picture is completed";
    ASSERT_FALSE(k.warnings.empty());
    EXPECT_NE(k.warnings[0].find("Premature end of JPEG file"), std::string::npos) << k.warnings[0];
    // nothing at all is an error, as from the library's source
    FILE* empty = as_file(Bytes{});
    Keep none;
    EXPECT_FALSE(vexa::jpeg_decode(empty, 0, none, failure));
    EXPECT_NE(failure.find("Empty input file"), std::string::npos) << failure;
    fclose(empty);
}
}  // namespace
}  // namespace vexa
