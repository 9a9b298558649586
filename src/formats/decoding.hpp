// The readers' decoders, apart from the objects: each reads one grid or
// picture from a file and gives it to a sink, which the objects turn into
// their outlet's stream. They need no host, so the fuzz targets call them
// as the objects do.
#pragma once

#include "vexa/grid.hpp"
#include <cstdio>
#include <string>

namespace vexa {
// Where a decoder puts what it reads: the shape and element type first, then
// the values in order. A sink may throw Barf; the decoders that call a C
// library catch it outside the library's frames and stop there.
struct GridSink {
    virtual ~GridSink() = default;
    // False when no values are wanted (an empty grid is complete at once).
    virtual bool begin(const Dim& dim, NumberTypeE type) = 0;
    // n values of the announced type; false when nothing more is wanted.
    virtual bool give(long n, void* data) = 0;
    // Called before each further read of the file: throws when it can no
    // longer be read (a receiver closed or moved it).
    virtual void check() {}
    // A fault the decoder worked around (a body cut short, a picture completed).
    virtual void warn(const char* text) = 0;
};

// Bytes after the position of a regular file; -1 when that is unknown (a
// pipe, a device). Readers size their buffers by it, not by what a header claims.
int64 bytes_left(FILE* f);

// The text of the current error number, or "end of file" when f is at its end.
const char* file_error_text(FILE* f);

// The next grid of a grid file. Headerless, every record is a body of `dim`
// values of `type`; otherwise a header gives both and sets `type`. False,
// giving nothing, at the end of the file; bad headers throw.
bool grid_file_decode(FILE* f, bool headerless, const Dim& dim, NumberTypeE& type, GridSink& sink);

// One P2, P3, P5 or P6 picture of 8-bit values, as uint8 (P5, P6) or int32
// (P2, P3). Throws on bad headers and short rasters.
void netpbm_decode(FILE* f, GridSink& sink);

// One JPEG picture, row by row; false with the reason in `failure` (also
// what the sink threw). `file_bytes` is what the file holds from here (-1
// when unknown): a picture that would need far more is refused before the
// library allocates for it, and the file is read in pieces of about that
// size. The file is left where libjpeg's own file source would leave it.
bool jpeg_decode(FILE* f, int64 file_bytes, GridSink& sink, std::string& failure);

// One PNG picture after its 8 signature bytes, given whole once the library
// is done; false with the reason in `failure`, while what the sink throws
// travels on. `file_bytes` as for JPEG.
bool png_decode(FILE* f, int64 file_bytes, GridSink& sink, std::string& failure);
}  // namespace vexa
