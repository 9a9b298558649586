// #io.ppm: 8-bit NetPBM pictures, read as P2, P3, P5 or P6 and written as
// P5 (grey) or P6 (colour).
#include "formats/format.hpp"
#include <cerrno>
#include <cstring>
#include <vector>

namespace vexa {
// Reading hands the whole picture to netpbm_decode; writing puts out a text header at the start of
// a grid, then raw bytes row by row.
struct FormatNetPBM : Format {
    std::vector<uint8> row;  // the writer's

    void constructor(int argc, t_atom2* argv) { init_file(argc, argv); }

    void _0_bang() {
        reading([this] { read(file()); });
    }
    // Unlike in #io.grid, having no picture left is an error here: the decoder raises when it
    // finds no magic byte.
    void read(FILE* f) {
        FormatOut out(this, true);
        netpbm_decode(f, out);
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n != GRID_BEGIN && grid_file_gone()) return;
        FILE* f = file();
        if (n == GRID_BEGIN) {
            grid_begins();
            if (in.dim.n != 3) RAISE("need 3 dimensions");
            int channels = in.dim[2];
            if (channels != 1 && channels != 3) RAISE("need 1 or 3 channels");
            fprintf(f, channels == 3 ? "P6\n" : "P5\n");
            // Grids are rows, columns, channels, but the header wants the width first: a 480x640x3
            // grid gives "640 480 255". The raster starts right after this single newline.
            fprintf(f, "%d %d 255\n", in.dim[1], in.dim[0]);
            // The data branch steps by whole rows and relies on pieces cut at row boundaries.
            in.set_chunk(1);
        } else if (grid_data(n)) {
            const long w = long(in.dim.prod(1));
            // With rows of no values the loop below would never advance.
            if (w == 0) return;
            row.resize(size_t(w));
            for (long i = 0; i < n; i += w) {
                for (long j = 0; j < w; j++) row[j] = low_byte(data[i + j]);
                if (fwrite(row.data(), 1, size_t(w), f) < size_t(w)) RAISE("write error: %s", strerror(errno));
            }
        } else if (n == GRID_END && fflush(f) != 0) {
            RAISE("write error: %s", strerror(errno));
        }
    }
};

VX_CLASS(FormatNetPBM, Format, formats, FormatGrid) {
    c.constructor<&FormatNetPBM::constructor>();
    c.method<&FormatNetPBM::_0_bang>(0, "bang");
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("#io.ppm", 1, 1);
    // One class serves all these suffixes: the channel count, not the file's name, decides between
    // P5 and P6.
    suffixes_are("#io.ppm", "ppm pgm pnm pam");
}
}  // namespace vexa
