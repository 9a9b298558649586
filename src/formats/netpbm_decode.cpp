// The NetPBM decoder: 8-bit P2, P3, P5 and P6 pictures.
#include "formats/decoding.hpp"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vexa {
static bool is_blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One unsigned header number, after blanks and comments; the character that
// ends it is consumed.
static uint32 getuint(FILE* f) {
    int c;
    for (;;) {
        c = getc(f);
        if (c == '#') {
            do c = getc(f);
            while (c != EOF && c != '\n' && c != '\r');
        } else if (!is_blank(c)) {
            break;
        }
    }
    if (c < '0' || c > '9') RAISE("error reading header: expected uint");
    uint32 v = 0;
    for (; c >= '0' && c <= '9'; c = getc(f)) {
        uint32 d = uint32(c - '0');
        if (v > 429496729 - d) RAISE("error reading header: uint too big");
        v = v * 10 + d;
    }
    return v;
}

// One decimal raster value after blanks, with an optional sign, as "%d"
// reads it; values beyond int32 saturate (a formatted read would be
// undefined there). False when no number is there.
static bool getint(FILE* f, int32& out) {
    int c;
    do c = getc(f);
    while (is_blank(c));
    bool negative = c == '-';
    if (c == '-' || c == '+') c = getc(f);
    if (c < '0' || c > '9') {
        if (c != EOF) ungetc(c, f);
        return false;
    }
    int64 v = 0;
    for (; c >= '0' && c <= '9'; c = getc(f)) v = std::min<int64>(v * 10 + (c - '0'), int64(1) << 31);
    if (c != EOF) ungetc(c, f);
    v = negative ? -v : v;
    out = int32(std::max<int64>(std::min<int64>(v, INT32_MAX), INT32_MIN));
    return true;
}

// Why a raster value could not be read.
static const char* raster_error(FILE* f) {
    if (feof(f)) return "end of file";
    return errno ? strerror(errno) : "not a number";
}

void netpbm_decode(FILE* f, GridSink& sink) {
    int m = getc(f);
    if (m == EOF) RAISE("error reading header magic");
    int kind = getc(f);
    if (m != 'P') RAISE("not a pbm/pgm/ppm/pam file (expected 'P')");
    int channels;
    if (kind == '2' || kind == '5') channels = 1;
    else if (kind == '3' || kind == '6') channels = 3;
    else RAISE("expected one of: P2 P3 P5 P6");
    uint32 width = getuint(f);
    uint32 height = getuint(f);
    uint32 max = getuint(f);
    if (max != 255) RAISE("expected max to be 255 (8 bits per value)");
    Dim d(int32(height), int32(width), channels);
    check_grid_size(d);
    const bool plain = kind == '2' || kind == '3';
    bool more = sink.begin(d, plain ? int32_e : uint8_e);
    const long n = long(d.prod(1));  // values per row
    if (plain) {
        for (long i = long(d.prod()); i > 0 && more; i--) {
            sink.check();
            int32 v;
            errno = 0;
            if (!getint(f, v)) RAISE("error reading header: %s", raster_error(f));
            more = sink.give(1, &v);
        }
    } else {
        std::vector<uint8> raster;
        for (long y = 0; y < d[0] && more; y++) {
            sink.check();
            // A row the file cannot hold is not allocated first.
            int64 left = bytes_left(f);
            if (left >= 0 && left < n) {
                fseeko(f, 0, SEEK_END);
                getc(f);
                RAISE("error reading header: %s", file_error_text(f));
            }
            raster.resize(size_t(n));
            if (fread(raster.data(), 1, size_t(n), f) < size_t(n))
                RAISE("error reading header: %s", file_error_text(f));
            more = sink.give(n, raster.data());
        }
    }
}
}  // namespace vexa
