// #io.jpeg: JPEG pictures decoded row by row into grids, and grids of RGB
// rows compressed as they arrive.
//
// The library reports errors through an exit routine that must not return.
// It jumps back to the setjmp of the one function that made the library
// call; those functions hold no object with a destructor, and C++ exceptions
// never travel through the library's frames.
#include "formats/format.hpp"
#include <csetjmp>
#include <cstring>
#include <type_traits>
#include <vector>
extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace vexa {
struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf back;
    char text[JMSG_LENGTH_MAX];
};

static void jpeg_error_exit(j_common_ptr c) {
    JpegError* e = reinterpret_cast<JpegError*>(c->err);
    c->err->format_message(c, e->text);
    longjmp(e->back, 1);
}

// Warnings (a picture cut short, which the library completes) go to the console.
static void jpeg_warning(j_common_ptr c) {
    char text[JMSG_LENGTH_MAX];
    c->err->format_message(c, text);
    post("#io.jpeg: %s", text);
}

static void jpeg_errors(JpegError& e) {
    jpeg_std_error(&e.pub);
    e.pub.error_exit = jpeg_error_exit;
    e.pub.output_message = jpeg_warning;
    e.text[0] = 0;
}

// The file destination. The library's own hands the file 4096 bytes at a
// time, and every block of a picture became a write of the system; this
// one gathers 64 KiB. It fails and flushes as the library's does.
struct JpegDest {
    jpeg_destination_mgr pub;
    FILE* file = nullptr;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(65536);
};

static void jpeg_dest_init(j_compress_ptr c) {
    JpegDest* d = reinterpret_cast<JpegDest*>(c->dest);
    d->pub.next_output_byte = d->buffer.data();
    d->pub.free_in_buffer = d->buffer.size();
}

static boolean jpeg_dest_empty(j_compress_ptr c) {
    JpegDest* d = reinterpret_cast<JpegDest*>(c->dest);
    if (fwrite(d->buffer.data(), 1, d->buffer.size(), d->file) != d->buffer.size()) ERREXIT(c, JERR_FILE_WRITE);
    jpeg_dest_init(c);
    return TRUE;
}

static void jpeg_dest_term(j_compress_ptr c) {
    JpegDest* d = reinterpret_cast<JpegDest*>(c->dest);
    size_t n = d->buffer.size() - d->pub.free_in_buffer;
    if (n > 0 && fwrite(d->buffer.data(), 1, n, d->file) != n) ERREXIT(c, JERR_FILE_WRITE);
    fflush(d->file);
    if (ferror(d->file)) ERREXIT(c, JERR_FILE_WRITE);
}

static const uint32 rgb_masks[3] = {0x0000ff, 0x00ff00, 0xff0000};

struct FormatJPEG : Format {
    P<BitPacking> bit_packing;
    jpeg_compress_struct cjpeg;
    // The writer's own: a receiver of a row read may start a picture to write.
    JpegError werr;
    JpegDest dest;  // kept from picture to picture
    int16 quality = 75;

    bool compressing = false;  // cjpeg holds a picture being written
    std::vector<uint8> write_row;
    std::string failure;       // why the last library call sequence stopped

    void constructor(int argc, t_atom2* argv) {
        init_file(argc, argv);
        bit_packing = new BitPacking(1, 3, 3, rgb_masks);
    }
    ~FormatJPEG() override { abandon_compression(); }

    void closing() override { abandon_compression(); }
    void abandon_compression() {
        if (compressing) jpeg_destroy_compress(&cjpeg);
        compressing = false;
    }

    void _0_quality(int16 q) { quality = q < 0 ? 0 : q > 100 ? 100 : q; }

    void _0_bang() {
        reading([this] { read(file()); });
    }
    // The rows the decoder gives, out of outlet 0; the library's warnings
    // are notes on the console rather than errors.
    struct Out : FormatOut {
        explicit Out(FormatJPEG* s) : FormatOut(s, true) {}
        void warn(const char* text) override { post("#io.jpeg: %s", text); }
    };
    void read(FILE* f) {
        off_t p = ftello(f);
        fseeko(f, 0, SEEK_END);
        off_t end = ftello(f);
        fseeko(f, p, SEEK_SET);
        if (p == end) {
            ended();
            return;
        }
        Out out(this);
        std::string why;  // the writer's failure may change meanwhile
        if (!jpeg_decode(f, bytes_left(f), out, why)) RAISE("%s", why.c_str());
    }

    bool compress_begin(FILE* f, int columns, int rows) {
        cjpeg.err = &werr.pub;
        jpeg_errors(werr);
        if (setjmp(werr.back)) {
            failure = werr.text;
            jpeg_destroy_compress(&cjpeg);
            compressing = false;
            return false;
        }
        jpeg_create_compress(&cjpeg);
        compressing = true;
        dest.file = f;
        dest.pub.init_destination = jpeg_dest_init;
        dest.pub.empty_output_buffer = jpeg_dest_empty;
        dest.pub.term_destination = jpeg_dest_term;
        cjpeg.dest = &dest.pub;
        cjpeg.image_width = JDIMENSION(columns);
        cjpeg.image_height = JDIMENSION(rows);
        cjpeg.input_components = 3;
        cjpeg.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cjpeg);
        jpeg_set_quality(&cjpeg, quality, FALSE);
        jpeg_start_compress(&cjpeg, TRUE);
        return true;
    }
    // Compresses the rows of n values, or with n = -2 finishes the picture.
    template <class T> bool compress(long n, T* data) {
        if (setjmp(werr.back)) {
            failure = werr.text;
            abandon_compression();
            return false;
        }
        if (n == GRID_END) {
            jpeg_finish_compress(&cjpeg);
            abandon_compression();
            return true;
        }
        const long w = long(cjpeg.image_width) * 3;
        if constexpr (std::is_same_v<T, uint8>) {
            // uint8 rows are already in the packed layout: handed over as
            // they are, with no pass through the packer.
            for (long i = 0; i < n; i += w) {
                JSAMPROW r = data + i;
                jpeg_write_scanlines(&cjpeg, &r, 1);
            }
            return true;
        }
        for (long i = 0; i < n; i += w) {
            bit_packing->pack(long(cjpeg.image_width), data + i, write_row.data());
            JSAMPROW r = write_row.data();
            jpeg_write_scanlines(&cjpeg, &r, 1);
        }
        return true;
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            FILE* f = file();
            if (in.dim.n != 3) RAISE("expecting 3 dimensions: rows,columns,channels");
            if (in.dim[2] != 3) RAISE("expecting 3 channels (got %d)", in.dim[2]);
            in.set_chunk(1);
            abandon_compression();
            grid_begins();
            write_row.resize(size_t(in.dim[1]) * 3);
            if (!compress_begin(f, in.dim[1], in.dim[0])) RAISE("%s", failure.c_str());
        } else if (compressing && n != 0) {
            if (grid_file_gone()) return abandon_compression();
            if (!compress(n, data)) RAISE("%s", failure.c_str());
        }
    }
};

VX_CLASS(FormatJPEG, Format, jpeg) {
    c.constructor<&FormatJPEG::constructor>();
    c.method<&FormatJPEG::_0_bang>(0, "bang");
    c.method<&FormatJPEG::_0_quality>(0, "quality");
    VX_GRID_INLET(0, uint8, int16, int32);
    c.install("#io.jpeg", 1, 1);
    suffixes_are("#io.jpeg", "jpeg jpg jpe");
}
}  // namespace vexa
