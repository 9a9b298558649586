// The JPEG decoder: a picture decoded row by row into a sink.
//
// The library reports errors through an exit routine that must not return.
// It jumps back to the setjmp of jpeg_decode, which holds no object with a
// destructor; the sink is called through helpers that catch what it throws,
// so no C++ exception travels through the library's frames.
#include "formats/decoding.hpp"
#include <csetjmp>
#include <cstdint>
#include <exception>
extern "C" {
#include <jpeglib.h>
}

namespace vexa {
namespace {

struct ReadError {
    jpeg_error_mgr pub;
    jmp_buf back;
    char text[JMSG_LENGTH_MAX];
    GridSink* sink;
};

void error_exit(j_common_ptr c) {
    ReadError* e = reinterpret_cast<ReadError*>(c->err);
    c->err->format_message(c, e->text);
    longjmp(e->back, 1);
}

// Warnings (a picture cut short, which the library completes) go to the sink.
void warning(j_common_ptr c) {
    char text[JMSG_LENGTH_MAX];
    c->err->format_message(c, text);
    try {
        reinterpret_cast<ReadError*>(c->err)->sink->warn(text);
    } catch (...) {
    }
}

// Runs a call of the sink; false with its failure's text when it throws.
template <class F> bool guarded(std::string& failure, F&& call) {
    try {
        call();
        return true;
    } catch (const Barf& b) {
        failure = b.text;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    return false;
}

// Blocks of 8x8 samples the picture holds over all its components. A whole
// scan codes each of them in one bit at least.
int64 picture_blocks(const jpeg_decompress_struct& d) {
    int64 blocks = 0;
    for (int i = 0; i < d.num_components; i++)
        blocks += int64(d.comp_info[i].width_in_blocks) * int64(d.comp_info[i].height_in_blocks);
    return blocks;
}

}  // namespace

bool jpeg_decode(FILE* f, int64 file_bytes, GridSink& sink, std::string& failure) {
    jpeg_decompress_struct djpeg;
    ReadError err;
    djpeg.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = error_exit;
    err.pub.output_message = warning;
    err.text[0] = 0;
    err.sink = &sink;
    if (setjmp(err.back)) {
        failure = err.text;
        jpeg_destroy_decompress(&djpeg);
        return false;
    }
    jpeg_create_decompress(&djpeg);
    jpeg_stdio_src(&djpeg, f);
    jpeg_read_header(&djpeg, TRUE);
    // A header may claim a picture its file cannot hold; progressive ones
    // make the library buffer every coefficient of it before the first row.
    if (file_bytes >= 0 && picture_blocks(djpeg) > 8 * file_bytes + 64) {
        failure = "JPEG header claims " + std::to_string(djpeg.image_width) + "x" +
                  std::to_string(djpeg.image_height) + " pixels, more than a file of " + std::to_string(file_bytes) +
                  " bytes can hold";
        jpeg_destroy_decompress(&djpeg);
        return false;
    }
    jpeg_start_decompress(&djpeg);
    bool ok = true;
    if (djpeg.output_components != djpeg.num_components || djpeg.output_width != djpeg.image_width ||
        djpeg.output_height != djpeg.image_height) {
        failure = "unsupported JPEG colour layout (" + std::to_string(djpeg.num_components) +
                  " components decoded as " + std::to_string(djpeg.output_components) + ")";
        ok = false;
    }
    const Dim dim(int32(djpeg.image_height), int32(djpeg.image_width), djpeg.num_components);
    ok = ok && guarded(failure, [&] {
        sink.begin(dim, uint8_e);
        sink.check();
    });
    const long n = long(djpeg.image_width) * djpeg.num_components;
    // In the library's pool: freed with it, also when an error jumps out.
    // The row starts off any 16-byte boundary on purpose: the library's SIMD
    // colour conversion writes aligned rows with non-temporal stores, past
    // the caches, and every row is read again at once (converted to the
    // grid's type, or by the receivers) and would then come from memory: a
    // third more time for a 1080p picture read as int32.
    JSAMPROW row = nullptr;
    if (ok) {
        auto* room = static_cast<JSAMPLE*>((*djpeg.mem->alloc_large)(reinterpret_cast<j_common_ptr>(&djpeg),
                                                                     JPOOL_IMAGE, size_t(n) + 64));
        row = room + (16 - reinterpret_cast<uintptr_t>(room) % 16) + 8;
    }
    for (JDIMENSION y = 0; ok && y < djpeg.image_height; y++) {
        jpeg_read_scanlines(&djpeg, &row, 1);
        ok = guarded(failure, [&] {
            sink.give(n, row);
            sink.check();
        });
    }
    if (ok) jpeg_finish_decompress(&djpeg);
    jpeg_destroy_decompress(&djpeg);
    return ok;
}
}  // namespace vexa
