// #io.ppm: 8-bit NetPBM pictures, read as P2, P3, P5 or P6 and written as
// P5 (grey) or P6 (colour).
#include "formats/format.hpp"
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

struct FormatNetPBM : Format {
    std::vector<uint8> row;  // the writer's

    void constructor(int argc, t_atom2* argv) { init_file(argc, argv); }

    void _0_bang() {
        reading([this] { read(file()); });
    }
    void read(FILE* f) {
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
        P<GridOut> o = new GridOut(this, 0, d, cast);
        go = o;
        const long n = long(d.prod(1));  // values per row
        const long opened = closings, placed = moves;
        std::vector<uint8> raster;  // its own: a receiver may make this object read again
        if (kind == '2' || kind == '3') {
            for (long i = long(d.prod()); i > 0 && o->busy(); i--) {
                check_still_open(opened);
                check_not_moved(placed);
                int32 v;
                errno = 0;
                if (!getint(f, v)) RAISE("error reading header: %s", raster_error(f));
                o->send(1, &v);
            }
        } else {
            for (long y = 0; y < d[0] && o->busy(); y++) {
                check_still_open(opened);
                check_not_moved(placed);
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
                o->send(n, raster.data());
            }
        }
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n != -1 && grid_file_gone()) return;
        FILE* f = file();
        if (n == -1) {
            grid_begins();
            if (in.dim.n != 3) RAISE("need 3 dimensions");
            int channels = in.dim[2];
            if (channels != 1 && channels != 3) RAISE("need 1 or 3 channels");
            fprintf(f, channels == 3 ? "P6\n" : "P5\n");
            fprintf(f, "%d %d 255\n", in.dim[1], in.dim[0]);
            in.set_chunk(1);
        } else if (n > 0) {
            const long w = long(in.dim.prod(1));
            if (w == 0) return;
            row.resize(size_t(w));
            for (long i = 0; i < n; i += w) {
                for (long j = 0; j < w; j++) row[j] = low_byte(data[i + j]);
                if (fwrite(row.data(), 1, size_t(w), f) < size_t(w)) RAISE("write error: %s", strerror(errno));
            }
        } else if (n == -2) {
            fflush(f);
        }
    }
};

VX_CLASS(FormatNetPBM, Format, formats, 4) {
    c.constructor<&FormatNetPBM::constructor>();
    c.method<&FormatNetPBM::_0_bang>(0, "bang");
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("#io.ppm", 1, 1);
    suffixes_are("#io.ppm", "ppm pgm pnm pam");
}
}  // namespace vexa
