// The JPEG decoder: a picture decoded row by row into a sink.
//
// The library reports errors through an exit routine that must not return.
// It jumps back to the setjmp of jpeg_decode, which holds no object with a
// destructor; the sink is called through helpers that catch what it throws,
// so no C++ exception travels through the library's frames.
#include "formats/decoding.hpp"
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <exception>
#include <new>
extern "C" {
#include <jpeglib.h>
#include <jerror.h>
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

// Whether the file is still where the sink's reading had it.
bool still_reading(GridSink& sink) {
    try {
        sink.check();
        return true;
    } catch (...) {
        return false;
    }
}

// The file source. The library's own reads 4096-byte blocks, and its Huffman
// decoder leaves the fast path for the last 512 bytes of every block: an
// eighth of the data went through the slow path, and every block cost a
// read call. This one reads what the file holds (up to a megabyte) at once,
// in whole multiples of that block, and at the end leaves the file where
// the library's source would have, so that what follows a picture is found
// as before.
const long library_block = 4096;
struct Source {
    jpeg_source_mgr pub;
    FILE* file;
    JOCTET* buffer;
    long size;
    long taken = 0;      // bytes read from the file
    bool ended = false;  // it had no more: the library was given an end marker
};

void source_init(j_decompress_ptr) {}
void source_term(j_decompress_ptr) {}

boolean source_fill(j_decompress_ptr c) {
    Source* s = reinterpret_cast<Source*>(c->src);
    size_t n = fread(s->buffer, 1, size_t(s->size), s->file);
    if (n == 0) {
        // As the library's source does: a file cut short is warned about and
        // the picture completed.
        if (s->taken == 0) ERREXIT(c, JERR_INPUT_EMPTY);
        WARNMS(c, JWRN_JPEG_EOF);
        s->buffer[0] = JOCTET(0xFF);
        s->buffer[1] = JOCTET(JPEG_EOI);
        s->ended = true;
        s->pub.next_input_byte = s->buffer;
        s->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    s->taken += long(n);
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = n;
    return TRUE;
}

void source_skip(j_decompress_ptr c, long n) {
    jpeg_source_mgr* s = c->src;
    if (n <= 0) return;
    while (n > long(s->bytes_in_buffer)) {
        n -= long(s->bytes_in_buffer);
        s->fill_input_buffer(c);
    }
    s->next_input_byte += n;
    s->bytes_in_buffer -= size_t(n);
}

void source_attach(jpeg_decompress_struct& d, FILE* f, int64 file_bytes) {
    j_common_ptr c = reinterpret_cast<j_common_ptr>(&d);
    Source* s = new ((*d.mem->alloc_small)(c, JPOOL_PERMANENT, sizeof(Source))) Source;
    // A file of unknown size (a pipe) is read in the library's blocks.
    long size = file_bytes < 0 ? library_block : long(std::min<int64>(std::max<int64>(file_bytes, 1), 1 << 20));
    s->size = (size + library_block - 1) / library_block * library_block;
    s->buffer = static_cast<JOCTET*>((*d.mem->alloc_large)(c, JPOOL_PERMANENT, size_t(s->size)));
    s->file = f;
    s->pub.init_source = source_init;
    s->pub.fill_input_buffer = source_fill;
    s->pub.skip_input_data = source_skip;
    s->pub.resync_to_restart = jpeg_resync_to_restart;
    s->pub.term_source = source_term;
    s->pub.bytes_in_buffer = 0;
    s->pub.next_input_byte = nullptr;
    d.src = &s->pub;
}

// Moves the file back to the end of the last block the library's source
// would have read, from the end of what this one read.
void source_leave(jpeg_decompress_struct& d) {
    Source* s = reinterpret_cast<Source*>(d.src);
    if (!s || s->ended) return;
    long used = s->taken - long(s->pub.bytes_in_buffer);
    long stop = std::min(s->taken, (used + library_block - 1) / library_block * library_block);
    if (stop < s->taken) fseeko(s->file, -off_t(s->taken - stop), SEEK_CUR);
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
    djpeg.src = nullptr;
    if (setjmp(err.back)) {
        failure = err.text;
        source_leave(djpeg);
        jpeg_destroy_decompress(&djpeg);
        return false;
    }
    jpeg_create_decompress(&djpeg);
    source_attach(djpeg, f, file_bytes);
    jpeg_read_header(&djpeg, TRUE);
    // A header may claim a picture its file cannot hold; progressive ones
    // make the library buffer every coefficient of it before the first row.
    if (file_bytes >= 0 && picture_blocks(djpeg) > 8 * file_bytes + 64) {
        failure = "JPEG header claims " + std::to_string(djpeg.image_width) + "x" +
                  std::to_string(djpeg.image_height) + " pixels, more than a file of " + std::to_string(file_bytes) +
                  " bytes can hold";
        source_leave(djpeg);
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
    // After a failure of the sink the file may be closed or moved: it is
    // left alone unless it is still where the reading had it.
    if (ok || still_reading(sink)) source_leave(djpeg);
    jpeg_destroy_decompress(&djpeg);
    return ok;
}
}  // namespace vexa
