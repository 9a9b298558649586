// #io.png: PNG pictures read whole as 8-bit grids of 1 to 4 channels, and
// grids written as one 8-bit PNG stream each.
//
// The library's error handler jumps back to the setjmp of the function that
// made the call. Those functions hold only plain pointers and free what they
// took themselves; no C++ exception travels through the library.
#include "formats/format.hpp"
#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <png.h>
#include <vector>

namespace vexa {
static const int color_type[4] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                  PNG_COLOR_TYPE_RGB_ALPHA};

struct PngPicture {
    png_uint_32 width = 0, height = 0;
    int channels = 0;
    size_t rowbytes = 0;
    uint8* data = nullptr;  // height * rowbytes bytes, malloc'd
    png_bytep* rows = nullptr;
    char text[96] = "";
};

// Decodes the stream after its 8 signature bytes; the error text, or null.
static const char* png_decode(FILE* f, PngPicture& pic) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return "!png";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "!info";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        free(pic.rows);
        free(pic.data);
        pic.rows = nullptr;
        pic.data = nullptr;
        return "png read error";
    }
    png_init_io(png, f);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    int depth, type;
    png_get_IHDR(png, info, &pic.width, &pic.height, &depth, &type, nullptr, nullptr, nullptr);
    if (type == PNG_COLOR_TYPE_PALETTE || (type == PNG_COLOR_TYPE_GRAY && depth < 8) ||
        png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (depth == 16) png_set_strip_16(png);
    double gamma;
    if (png_get_gAMA(png, info, &gamma)) png_set_gamma(png, 2.2, gamma);
    png_set_interlace_handling(png);  // interlaced files: all passes into the one image
    png_read_update_info(png, info);
    pic.rowbytes = png_get_rowbytes(png, info);
    pic.channels = png_get_channels(png, info);
    const char* failure = nullptr;
    if (pic.rowbytes != size_t(pic.width) * size_t(pic.channels)) {
        snprintf(pic.text, sizeof pic.text, "rowbytes mismatch: %d is not %d*%d=%d", int(pic.rowbytes),
                 int(pic.width), pic.channels, int(pic.width * pic.channels));
        failure = pic.text;
    } else if (uint64(pic.height) * pic.rowbytes > uint64(MAX_GRID_ELEMENTS)) {
        snprintf(pic.text, sizeof pic.text, "picture too big: %u rows of %d bytes", unsigned(pic.height),
                 int(pic.rowbytes));
        failure = pic.text;
    } else {
        pic.data = (uint8*)malloc(pic.height * pic.rowbytes + 1);
        pic.rows = (png_bytep*)malloc(sizeof(png_bytep) * (pic.height + 1));
        if (!pic.data || !pic.rows) failure = "out of memory";
    }
    if (!failure) {
        for (png_uint_32 i = 0; i < pic.height; i++) pic.rows[i] = pic.data + i * pic.rowbytes;
        png_read_image(png, pic.rows);
        png_read_end(png, nullptr);
    }
    free(pic.rows);
    pic.rows = nullptr;
    if (failure) {
        free(pic.data);
        pic.data = nullptr;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return failure;
}

// Writes one picture of rows x cols x ch values, each as its low 8 bits;
// the error text, or null.
template <class T>
static const char* png_encode(FILE* f, png_uint_32 rows, png_uint_32 cols, int ch, const T* data, uint8* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return "!png";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "!info";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "png write error";
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, cols, rows, 8, color_type[ch - 1], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_packing(png);
    const size_t w = size_t(cols) * size_t(ch);
    for (png_uint_32 y = 0; y < rows; y++) {
        const T* in = data + y * w;
        for (size_t i = 0; i < w; i++) row[i] = low_byte(in[i]);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    fflush(f);
    return nullptr;
}

struct FormatPNG : Format {
    std::vector<uint8> row;

    void constructor(int argc, t_atom2* argv) { init_file(argc, argv); }

    void _0_bang() {
        reading([this] { read(file()); });
    }
    void read(FILE* f) {
        png_byte sig[8];
        size_t got = fread(sig, 1, 8, f);
        if (got == 0) {
            ended();
            return;
        }
        if (got < 8 || png_sig_cmp(sig, 0, 8)) RAISE("bad signature");
        PngPicture pic;
        if (const char* failure = png_decode(f, pic)) RAISE("%s", failure);
        std::unique_ptr<uint8, void (*)(void*)> data(pic.data, free);
        P<GridOut> o = new GridOut(this, 0, Dim(int32(pic.height), int32(pic.width), pic.channels), cast);
        go = o;
        o->send(long(pic.height * pic.rowbytes), data.get());
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == -1) {
            file();
            if (in.dim.n != 3) RAISE("expecting 3 dimensions: rows,columns,channels");
            if (in.dim[2] < 1 || in.dim[2] > 4) RAISE("expecting 1 to 4 channels (got %d)", in.dim[2]);
            in.set_chunk(0);
        } else if (n > 0) {
            FILE* f = file();
            row.resize(size_t(in.dim[1]) * size_t(in.dim[2]));
            if (const char* failure = png_encode(f, png_uint_32(in.dim[0]), png_uint_32(in.dim[1]), in.dim[2], data,
                                                 row.data()))
                RAISE("%s", failure);
        }
    }
};

VX_CLASS(FormatPNG, Format, png, 1) {
    c.constructor<&FormatPNG::constructor>();
    c.method<&FormatPNG::_0_bang>(0, "bang");
    VX_GRID_INLET(0, uint8, int16, int32);
    c.install("#io.png", 1, 1);
    suffixes_are("#io.png", "png");
}
}  // namespace vexa
