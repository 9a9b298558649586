// Writes the seed corpora of the fuzz targets into the folder named: valid
// files of every kind the readers take, a few cut and forged ones, and
// expressions of every operator and priority. Deterministic: the same
// files on every run.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>
extern "C" {
#include <jpeglib.h>
}

// Builds small input files in memory and writes them out, one folder per fuzz target and one file
// per seed. Grid and NetPBM bytes are put together by hand, while JPEG and PNG bytes come from
// libjpeg and libpng. Damaged seeds mostly start as valid ones, which are then shortened, joined
// or patched at fixed byte offsets. Everything passes through put, which reads the global root, so
// main sets that before it calls the group functions. A seed that can't be written ends the
// program with status 1.
typedef std::vector<uint8_t> Bytes;
static std::string root;

// The result of mkdir is ignored because the folder is usually there already from the previous
// seed; if it really can't be made, fopen fails next. fclose is checked too, since buffered bytes
// may only reach the disk there. An existing file of the same name is replaced.
static void put(const std::string& target, const std::string& name, const Bytes& b) {
    std::string dir = root + "/" + target;
    mkdir(dir.c_str(), 0755);
    FILE* f = fopen((dir + "/" + name).c_str(), "wb");
    if (!f || fwrite(b.data(), 1, b.size(), f) != b.size() || fclose(f) != 0) {
        fprintf(stderr, "make_corpus: can't write %s/%s\n", dir.c_str(), name.c_str());
        exit(1);
    }
}
// Text with zero bytes in it must come as a std::string built with an explicit length, as
// bad_magic does; a bare literal would end at its first zero.
static void put(const std::string& target, const std::string& name, const std::string& text) {
    put(target, name, Bytes(text.begin(), text.end()));
}
static Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The minimum keeps resize from growing a short input, which would pad it with zeros instead of
// cutting it.
static Bytes cut(Bytes a, size_t keep) {
    a.resize(std::min(keep, a.size()));
    return a;
}
// A pattern value of each (y, x, channel), so that pictures are not flat.
static uint8_t pattern(int y, int x, int c) { return uint8_t(x * 37 + y * 11 + c * 70 + (x ^ y) * 3); }

// ---------------------------------------------------------------- grid files

static void put32(Bytes& b, uint32_t v, bool big) {
    // For 0x00010203 the big order pushes 00 01 02 03 and the little order 03 02 01 00.
    for (int i = 0; i < 4; i++) b.push_back(uint8_t(big ? v >> (24 - 8 * i) : v >> (8 * i)));
}
// The header is eight bytes: 0x7f, four letters whose case tells the byte order, the type, a
// reserved byte and the number of dimensions. The lengths follow at four bytes each, then the
// numbers. Neither type nor lengths are checked, so callers can make bad records on purpose.
static Bytes grid_record(int type, bool big, std::vector<uint32_t> dims, int reserved = 0) {
    Bytes b = {0x7f, uint8_t(big ? 'G' : 'g'), uint8_t(big ? 'R' : 'r'), uint8_t(big ? 'I' : 'i'),
               uint8_t(big ? 'D' : 'd'), uint8_t(type), uint8_t(reserved), uint8_t(dims.size())};
    // Starting from 1 gives a record without dimensions its single number, while any zero length
    // leaves the body empty. 64 bits hold products such as 0xffffffff times 2.
    uint64_t n = 1;
    for (uint32_t d : dims) put32(b, d, big), n *= d;
    // Types 8 and 9, and the 24 of bad_type, all fall through to one byte per number.
    const int bytes = type == 16 ? 2 : type == 32 ? 4 : 1;
    // At most 4096 numbers are written, whatever the lengths claim; without the limit the forged
    // records would need gigabytes.
    for (uint64_t i = 0; i < n && i < 4096; i++) {
        uint32_t v = uint32_t(i * 2654435761u);
        // Only the low bytes of v are used. With two bytes in big order the shifts are 8, then 0;
        // in little order 0, then 8.
        for (int k = 0; k < bytes; k++) b.push_back(uint8_t(big ? v >> (8 * (bytes - 1 - k)) : v >> (8 * k)));
    }
    return b;
}

static void grid_files() {
    const int types[] = {8, 9, 16, 32};
    for (int t : types)
        for (bool big : {false, true})
            put("grid_file", "type" + std::to_string(t) + (big ? "_be" : "_le"), grid_record(t, big, {3, 4, 2}));
    put("grid_file", "scalar", grid_record(32, false, {}));
    put("grid_file", "empty_dim", grid_record(16, false, {4, 0, 3}));
    put("grid_file", "many_dims", grid_record(8, false, std::vector<uint32_t>(16, 1)));
    put("grid_file", "three_records",
        cat(cat(grid_record(8, false, {2, 2}), grid_record(16, true, {3})), grid_record(32, false, {1, 5})));
    // A scalar record is 8 header bytes and one number, so this cut drops just the number.
    put("grid_file", "header_only", cut(grid_record(8, false, {}), 8));
    // The full record is 8 + 8 + 400 bytes; 100 of them leave 84 of the body, which is 21 of the
    // 100 numbers.
    put("grid_file", "cut_body", cut(grid_record(32, false, {10, 10}), 100));
    // Ends three bytes into the first four-byte length.
    put("grid_file", "cut_dims", cut(grid_record(32, false, {10, 10}), 11));
    // 65536 times 32768 is 2^31, one more than a signed 32-bit count can hold. The 64 bytes kept
    // include only 12 numbers.
    put("grid_file", "forged_huge", cut(grid_record(32, false, {65536, 32768}), 64));
    // The first length has all its bits set, which is -1 when taken as a signed 32-bit number.
    put("grid_file", "forged_negative", grid_record(8, false, {0xffffffffu, 2}));
    put("grid_file", "too_many_dims", grid_record(8, false, std::vector<uint32_t>(17, 1)));
    put("grid_file", "reserved", grid_record(8, false, {2}, 1));
    put("grid_file", "bad_type", grid_record(24, false, {2}));
    // The letters mix upper and lower case, so they match neither byte order. The length 14 is
    // needed because of the zero bytes inside.
    put("grid_file", "bad_magic", std::string("\x7fGRId\x08\x00\x01\x02\x00\x00\x00\x01\x02", 14));
    // headerless: the first byte's top bit, then its low bits pick the shape and type
    put("grid_file", "headerless_u8", Bytes{0x81, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    // In 0x8e the top bit means headerless, the low two bits give 2 dimensions and the next two
    // give 3, float32. The second byte makes the first length 0 + 1, so the shape is 1 by 3. The
    // bytes from the third on spell 1.0, infinity and NaN in little order.
    put("grid_file", "headerless_f32", Bytes{0x8e, 0, 0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x7f, 0, 0, 0xc0, 0x7f});
}

// ---------------------------------------------------------------- NetPBM

static std::string pnm_plain(int kind, int w, int h) {
    std::string s = "P" + std::to_string(kind) + "\n# a comment\n" + std::to_string(w) + " " + std::to_string(h) +
                    "\n255\n";
    const int ch = kind == 3 ? 3 : 1;
    for (int y = 0; y < h; y++) {
        // x counts samples, not pixels: with three channels, x = 5 is channel 2 of column 1. Lines
        // break after every eighth sample, so they don't follow the pixels.
        for (int x = 0; x < w * ch; x++) s += std::to_string(pattern(y, x / ch, x % ch)) + (x % 8 == 7 ? "\n" : " ");
        s += "\n";
    }
    return s;
}
static Bytes pnm_raw(int kind, int w, int h) {
    // Space, carriage return and tab all serve as separators here, to try each kind of white
    // space. Exactly one white byte may follow 255, as the samples start right after it.
    std::string head = "P" + std::to_string(kind) + " " + std::to_string(w) + "\r" + std::to_string(h) + "\t255\n";
    Bytes b(head.begin(), head.end());
    const int ch = kind == 6 ? 3 : 1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w * ch; x++) b.push_back(pattern(y, x / ch, x % ch));
    return b;
}

static void netpbm_files() {
    put("netpbm", "p2", pnm_plain(2, 5, 3));
    put("netpbm", "p3", pnm_plain(3, 4, 2));
    put("netpbm", "p5", pnm_raw(5, 7, 5));
    put("netpbm", "p6", pnm_raw(6, 6, 4));
    put("netpbm", "p5_empty", pnm_raw(5, 0, 3));
    put("netpbm", "two_pictures", cat(pnm_raw(6, 2, 2), pnm_raw(5, 3, 1)));
    // All six samples of the 3 by 2 picture are there, among them a negative one, one with a plus
    // sign and one too large for 32 bits.
    put("netpbm", "p2_signs", std::string("P2 3 2 255 -1 +2 99999999999 0 1\n2"));
    // The header takes 11 bytes, so 29 of the 192 sample bytes remain.
    put("netpbm", "p6_cut", cut(pnm_raw(6, 8, 8), 40));
    // The product, 2147385345, still fits a signed 32-bit number, so a check for overflow alone
    // would let it pass; three bytes of samples follow.
    put("netpbm", "p5_forged_huge", std::string("P5 65535 32767 255\n\x01\x02\x03"));
    put("netpbm", "p5_zero_width_tall", std::string("P5 0(\t511020296\t255"));  // empty at once, however tall
    put("netpbm", "max_15", std::string("P5 1 1 15\n\x07"));
    // The width is 2^32, one past the largest unsigned 32-bit number.
    put("netpbm", "uint_too_big", std::string("P5 4294967296 1 255\n"));
    put("netpbm", "p4", std::string("P4 8 1\n\xff"));
    put("netpbm", "comment_at_end", std::string("P2 1 1 # no end"));
}

// ---------------------------------------------------------------- JPEG

struct JpegShape {
    int w, h, components;
    J_COLOR_SPACE space;
    bool progressive, arithmetic, optimize;
    // The restart interval counts libjpeg's coding blocks (MCUs), and 0 writes no restart markers.
    int restart, quality;
    int sampling;  // luma factors, e.g. 22 for 4:2:0
};

// No call is checked for failure: libjpeg's standard error handler prints a message and exits the
// program.
static Bytes jpeg(const JpegShape& s) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(s.w);
    c.image_height = JDIMENSION(s.h);
    c.input_components = s.components;
    c.in_color_space = s.space;
    // This resets the compression parameters and chooses the components from the input colour
    // space, so it must come after the space is set and before every setting below.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, s.quality, TRUE);
    if (s.components > 1) {
        // The tens digit is the horizontal factor and the units digit the vertical one: 21 gives 2
        // and 1, which halves the colour width only.
        c.comp_info[0].h_samp_factor = s.sampling / 10;
        c.comp_info[0].v_samp_factor = s.sampling % 10;
    }
    if (s.progressive) jpeg_simple_progression(&c);
    c.arith_code = s.arithmetic;
    c.optimize_coding = s.optimize;
    c.restart_interval = JDIMENSION(s.restart);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(s.w * s.components));
    for (int y = 0; y < s.h; y++) {
        for (int x = 0; x < s.w * s.components; x++) row[size_t(x)] = pattern(y, x / s.components, x % s.components);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    // Only after this call do out and size describe the whole stream, as the library may move its
    // buffer while it grows.
    jpeg_finish_compress(&c);
    Bytes b(out, out + size);
    // The memory destination allocates this buffer for the caller; destroying the compressor does
    // not release it.
    free(out);
    jpeg_destroy_compress(&c);
    return b;
}

// The picture with the size in its frame header replaced.
static Bytes jpeg_claiming(Bytes b, int w, int h) {
    // The bound keeps the last byte patched, i + 8, inside the array. After the two marker bytes
    // come a two-byte length and one byte of precision, then height and width, high byte first:
    // 26700 is stored as 0x68 0x4c. Only the first frame header is changed, and bytes without one
    // come back as they were.
    for (size_t i = 0; i + 9 < b.size(); i++)
        if (b[i] == 0xff && (b[i + 1] == 0xc0 || b[i + 1] == 0xc1 || b[i + 1] == 0xc2 || b[i + 1] == 0xc9 ||
                             b[i + 1] == 0xca)) {
            b[i + 5] = uint8_t(h >> 8), b[i + 6] = uint8_t(h);
            b[i + 7] = uint8_t(w >> 8), b[i + 8] = uint8_t(w);
            break;
        }
    return b;
}

static void jpeg_files() {
    const struct Named {
        const char* name;
        JpegShape s;
    } shapes[] = {
        {"grey", {13, 9, 1, JCS_GRAYSCALE, false, false, false, 0, 75, 11}},
        {"rgb_420", {17, 11, 3, JCS_RGB, false, false, false, 0, 75, 22}},
        {"rgb_444", {9, 8, 3, JCS_RGB, false, false, true, 0, 90, 11}},
        {"rgb_422_restart", {24, 16, 3, JCS_RGB, false, false, false, 2, 50, 21}},
        {"ycc_input", {8, 8, 3, JCS_YCbCr, false, false, false, 0, 75, 11}},
        {"cmyk", {8, 8, 4, JCS_CMYK, false, false, false, 0, 75, 11}},
        {"grey_progressive", {16, 16, 1, JCS_GRAYSCALE, true, false, false, 0, 75, 11}},
        {"rgb_progressive", {20, 12, 3, JCS_RGB, true, false, false, 0, 75, 22}},
        {"rgb_arithmetic", {16, 8, 3, JCS_RGB, false, true, false, 0, 75, 22}},
        {"rgb_progressive_arithmetic", {12, 12, 3, JCS_RGB, true, true, false, 1, 75, 22}},
    };
    for (const Named& n : shapes) put("jpeg", n.name, jpeg(n.s));
    // The seeds below pick shapes by index: 0 is grey, 1 rgb_420 and 7 rgb_progressive. A new
    // entry placed before these would silently change what they test.
    const Bytes small = jpeg(shapes[1].s);
    put("jpeg", "two_pictures", cat(small, jpeg(shapes[0].s)));
    put("jpeg", "cut_half", cut(jpeg(shapes[7].s), jpeg(shapes[7].s).size() / 2));
    // 30 bytes reach past the JFIF header and end inside the first quantization table.
    put("jpeg", "cut_header", cut(small, 30));
    put("jpeg", "not_jpeg", std::string("GIF89a, not at all a JPEG picture"));
    // A small progressive picture that claims 26700x26700 pixels: the library
    // would buffer every coefficient of it (gigabytes) before the first row.
    put("jpeg", "forged_progressive_huge", jpeg_claiming(jpeg(shapes[7].s), 26700, 26700));
    put("jpeg", "forged_baseline_huge", jpeg_claiming(small, 30000, 20000));
    put("jpeg", "forged_zero_width", jpeg_claiming(small, 0, 5));
}

// ---------------------------------------------------------------- PNG

struct PngShape {
    int w, h, type, depth;
    bool interlaced, trns, gamma;
};

static Bytes png(const PngShape& s) {
    Bytes b;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    // libpng hands its output over in pieces; the lambda gets the address of b back through the io
    // pointer and appends each one.
    png_set_write_fn(
        p, &b, [](png_structp q, png_bytep d, png_size_t n) {
            Bytes* o = static_cast<Bytes*>(png_get_io_ptr(q));
            o->insert(o->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(p, info, png_uint_32(s.w), png_uint_32(s.h), s.depth, s.type,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; i++) palette[i] = {uint8_t(i * 16), uint8_t(255 - i * 8), uint8_t(i * i)};
    // The palette has 2, 4 or 16 entries for depths 1, 2 and 4, and 16 for depth 8 as well, since
    // the array holds no more.
    if (s.type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(p, info, palette, 1 << std::min(s.depth, 4));
    // Palette pictures get one alpha per entry, others a single transparent colour. The four
    // alphas need at least four entries, so a palette shape with trns must have depth 2 or more.
    if (s.trns) {
        png_byte alpha[4] = {0, 128, 255, 64};
        png_color_16 key = {0, 1, 1, 1, 1};
        if (s.type == PNG_COLOR_TYPE_PALETTE) png_set_tRNS(p, info, alpha, 4, nullptr);
        else png_set_tRNS(p, info, nullptr, 0, &key);
    }
    if (s.gamma) png_set_gAMA(p, info, 0.6);
    png_write_info(p, info);
    const int channels = png_get_channels(p, info);
    // Bits are rounded up to whole bytes: 9 pixels of 1 bit give (9 + 7) / 8 = 2.
    const size_t rowbytes = (size_t(s.w) * channels * s.depth + 7) / 8;
    std::vector<uint8_t> image(rowbytes * size_t(s.h));
    std::vector<png_bytep> rows(size_t(s.h));
    for (int y = 0; y < s.h; y++) {
        rows[size_t(y)] = image.data() + size_t(y) * rowbytes;
        // x counts bytes here, not pixels. The mask keeps 8-bit palette indices within the 16
        // entries; smaller depths can't go past their palette.
        for (size_t x = 0; x < rowbytes; x++)
            rows[size_t(y)][x] = pattern(y, int(x), 0) & (s.type == PNG_COLOR_TYPE_PALETTE && s.depth == 8 ? 15 : 255);
    }
    // The whole picture is handed over at once because an interlaced file goes over the rows in
    // several passes, which png_write_image handles itself.
    png_write_image(p, rows.data());
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
    return b;
}

static void png_files() {
    const int g = PNG_COLOR_TYPE_GRAY, ga = PNG_COLOR_TYPE_GRAY_ALPHA, rgb = PNG_COLOR_TYPE_RGB,
              rgba = PNG_COLOR_TYPE_RGB_ALPHA, pal = PNG_COLOR_TYPE_PALETTE;
    const struct Named {
        std::string name;
        PngShape s;
    } shapes[] = {
        {"grey1", {9, 3, g, 1, false, false, false}},     {"grey2", {7, 3, g, 2, false, false, false}},
        {"grey4", {5, 4, g, 4, false, false, false}},     {"grey8", {6, 5, g, 8, false, false, false}},
        {"grey16", {4, 4, g, 16, false, false, false}},   {"grey8_trns", {4, 3, g, 8, false, true, false}},
        {"grey_alpha8", {4, 4, ga, 8, false, false, false}}, {"grey_alpha16", {3, 3, ga, 16, false, false, false}},
        {"rgb8", {5, 5, rgb, 8, false, false, false}},    {"rgb16", {3, 2, rgb, 16, false, false, false}},
        {"rgb8_trns", {4, 4, rgb, 8, false, true, false}}, {"rgba8", {4, 4, rgba, 8, false, false, false}},
        {"rgba16", {2, 3, rgba, 16, false, false, false}}, {"palette1", {11, 2, pal, 1, false, false, false}},
        {"palette2", {6, 2, pal, 2, false, true, false}}, {"palette4", {5, 3, pal, 4, false, false, false}},
        {"palette8_trns", {4, 4, pal, 8, false, true, false}}, {"rgb8_interlaced", {11, 9, rgb, 8, true, false, false}},
        {"grey2_interlaced", {9, 9, g, 2, true, false, false}}, {"rgb8_gamma", {4, 4, rgb, 8, false, false, true}},
    };
    for (const Named& n : shapes) put("png", n.name, png(n.s));
    // Index 8 is rgb8 and index 3 grey8, so the order of the table matters here too.
    const Bytes small = png(shapes[8].s);
    put("png", "two_pictures", cat(small, png(shapes[3].s)));
    put("png", "cut_idat", cut(png({32, 32, rgb, 8, false, false, false}), 120));
    put("png", "signature_only", cut(small, 8));
    // the header claims 40000x40000 RGBA pixels over a few bytes of data
    Bytes huge = png({40000, 1, rgba, 8, false, false, false});
    // Signature and header chunk take 8 + 25 = 33 bytes; the other 8 are the next chunk's length
    // and name, without its data.
    huge = cut(huge, 33 + 8);
    huge[20] = 0x00, huge[21] = 0x00, huge[22] = 0x9c, huge[23] = 0x40;  // the height
    // The checksum covers the chunk's name and its 13 data bytes, 17 from offset 12. It must be
    // made again after the height changes, or a reader could refuse the header for its checksum
    // before it looks at the size.
    const uLong crc = crc32(0, huge.data() + 12, 17);
    for (int i = 0; i < 4; i++) huge[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    put("png", "forged_huge", huge);
}

// ---------------------------------------------------------------- #expr

static void expr_texts() {
    // Each pair is a file name and an expression. The box's position and object name are left out,
    // as the expr target puts them in front itself.
    const char* texts[][2] = {
        {"arith", "1 + 2 * 3 - 4 / 5 % 6"},
        {"priorities", "1 || 0 && 2 | 3 ^ 4 & 5 == 6 != 7 < 8 > 9 <= 10 >= 11 << 1 >> 2 + 3 * 4"},
        {"unary", "-$f1 + +2 * !0 - ~5 + - - 3"},
        {"groups", "((1 + 2) * (3 - (4 / (5 % 6))))"},
        {"inputs", "$f1 * $f2 + $f3 - $f32"},
        {"outlets", "$f1 + 1 ; $f1 * 2 ; $f2"},
        {"if", "if($f1 > 0, $f2, -$f2) + if(1, 2, if(0, 3, 4))"},
        {"calls", "sin($f1) + cos(2) + sqrt(16) + abs(-3) + max(1, 2) + min(3, 4) + pow(2, 3)"},
        {"table", "tab[$f1 + 1] * 2"},
        {"variable", "x + y * $f1"},
        {"floats", "1.5e3 + .25 - 3. * 1e-4"},
        {"nested_if", "if(if(1, 0, 1), 1, 2)"},
        {"bad_close", "1 + 2)"},
        {"bad_comma", "1, 2"},
        {"bad_dollar", "$g1 + $f0 + $f33"},
        {"bad_operator", "1 <> 2 =! 3"},
        {"bad_arity", "max(1) + sin(1, 2) + if(1, 2)"},
        {"unfinished", "(1 + (2 * "},
        {"deep", "((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))"},
        {"unknown_char", "1 @ 2 ` 3"},
        {"empty_group", "()"},
        {"semi_only", ";"},
    };
    for (auto& t : texts) put("expr", t[0], std::string(t[1]));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: vexa_fuzz_corpus FOLDER\n");
        return 2;
    }
    root = argv[1];
    // Makes only the last folder of the path, so its parent must exist; a folder that is already
    // there is used as it is.
    mkdir(root.c_str(), 0755);
    grid_files();
    netpbm_files();
    jpeg_files();
    png_files();
    expr_texts();
    return 0;
}
