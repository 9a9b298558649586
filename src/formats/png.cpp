// #io.png: PNG pictures read whole as 8-bit grids of 1 to 4 channels, and
// grids written as one 8-bit PNG stream each.
//
// The library's error handler jumps back to the setjmp of the function that
// made the call. Those functions hold only plain pointers and free what they
// took themselves; no C++ exception travels through the library.
#include "formats/format.hpp"
#include <csetjmp>
#include <cstdlib>
#include <png.h>
#include <vector>

namespace vexa {
static const int color_type[4] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                  PNG_COLOR_TYPE_RGB_ALPHA};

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
    // A small picture is still in the stream's buffer: only the flush meets a full disk.
    if (fflush(f) != 0) return "png write error";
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
        FormatOut out(this, false);
        std::string failure;
        if (!png_decode(f, bytes_left(f), out, failure)) RAISE("%s", failure.c_str());
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            file();
            if (in.dim.n != 3) RAISE("expecting 3 dimensions: rows,columns,channels");
            if (in.dim[2] < 1 || in.dim[2] > 4) RAISE("expecting 1 to 4 channels (got %d)", in.dim[2]);
            in.set_chunk(0);
        } else if (grid_data(n)) {
            FILE* f = file();
            row.resize(size_t(in.dim[1]) * size_t(in.dim[2]));
            if (const char* failure = png_encode(f, png_uint_32(in.dim[0]), png_uint_32(in.dim[1]), in.dim[2], data,
                                                 row.data()))
                RAISE("%s", failure);
        }
    }
};

VX_CLASS(FormatPNG, Format, png) {
    c.constructor<&FormatPNG::constructor>();
    c.method<&FormatPNG::_0_bang>(0, "bang");
    VX_GRID_INLET(0, uint8, int16, int32);
    c.install("#io.png", 1, 1);
    suffixes_are("#io.png", "png");
}
}  // namespace vexa
