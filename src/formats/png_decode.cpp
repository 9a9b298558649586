// The PNG decoder: a picture read whole as 8-bit values of 1 to 4 channels.
//
// The library's error handler jumps back to the setjmp of read_picture, which
// holds only plain pointers and frees what it took itself; the sink is
// called after the library is done, so no C++ exception meets its frames.
#include "formats/decoding.hpp"
#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <png.h>

namespace vexa {
namespace {

struct PngPicture {
    png_uint_32 width = 0, height = 0;
    int channels = 0;
    size_t rowbytes = 0;
    uint8* data = nullptr;  // height * rowbytes bytes, malloc'd
    png_bytep* rows = nullptr;
    char text[96] = "";
};

// Decodes the stream after its 8 signature bytes; the error text, or null.
static const char* read_picture(FILE* f, int64 file_bytes, PngPicture& pic) {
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
    // Deflate packs at most 1032 bytes into one: a header claiming more rows
    // than its file can hold is refused before the picture is allocated.
    const uint64 raw = uint64(pic.height) * (uint64(png_get_rowbytes(png, info)) + 1);
    if (file_bytes >= 0 && raw > 1032 * uint64(file_bytes) + 65536) {
        png_destroy_read_struct(&png, &info, nullptr);
        snprintf(pic.text, sizeof pic.text, "picture too big for its file: %u rows of %u pixels in %lld bytes",
                 unsigned(pic.height), unsigned(pic.width), (long long)file_bytes);
        return pic.text;
    }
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

}  // namespace

bool png_decode(FILE* f, int64 file_bytes, GridSink& sink, std::string& failure) {
    PngPicture pic;
    if (const char* why = read_picture(f, file_bytes, pic)) {
        failure = why;
        return false;
    }
    std::unique_ptr<uint8, void (*)(void*)> data(pic.data, free);
    sink.begin(Dim(int32(pic.height), int32(pic.width), pic.channels), uint8_e);
    sink.give(long(pic.height * pic.rowbytes), data.get());
    return true;
}
}  // namespace vexa
