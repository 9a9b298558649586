// #io.grid: the library's own grid files, a sequence of (header, dimension
// list, body) records, or bare bodies in headerless mode.
#include "formats/format.hpp"
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <vector>
#include "formats/grid_file_header.hpp"

namespace vexa {

// Swaps by element width alone: float32 is handled as plain 32-bit words, and types not named here
// are left as they are. n counts elements, not bytes.
static void swap_elements(NumberTypeE t, long n, void* data) {
    if (t == int16_e) swap16(n, (uint16*)data);
    else if (t == int32_e || t == float32_e) swap32(n, (uint32*)data);
}

struct FormatGrid : Format {
    // Describes bodies in headerless mode. Reading a record with a header overwrites it with that
    // record's type, while dim is left unchanged.
    NumberTypeE type = int32_e;
    Dim dim;
    bool headerless = false;

    void constructor(int argc, t_atom2* argv) { init_file(argc, argv); }

    void _0_bang() {
        reading([this] { read(file()); });
    }
    // Reads one record per call. The decoder returns false when the file ends before a record
    // starts, which is reported as the end rather than as an error.
    void read(FILE* f) {
        FormatOut out(this, false);
        if (!grid_file_decode(f, headerless, dim, type, out)) ended();
    }

    // Called with GRID_BEGIN, then with pieces of data, then at the end. Once grid_file_gone()
    // holds, the remaining calls are dropped before the file is touched.
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n != GRID_BEGIN && grid_file_gone()) return;
        FILE* f = file();
        if (n == GRID_BEGIN) {
            grid_begins();
            // Returns before the float32 test, so float grids can be written in headerless mode
            // only.
            if (headerless) return;
            if constexpr (std::is_same_v<T, float32>) RAISE("can't write that type of number to a file");
            GridHeader h;
            // Headers are written little-endian on every host, hence the swaps of the dimension
            // list here and of the body further down.
            memcpy(h.magic, grid_magic_le, 5);
            // The type is the width in bits, 16 for int16 and 32 for int32, except that uint8 is
            // written as 9; the decoder takes 8 and 9 alike.
            h.type = std::is_same_v<T, uint8> ? 9 : uint8(8 * sizeof(T));
            h.reserved = 0;
            h.dimn = uint8(in.dim.n);
            // A copy, so that the swap does not disturb the inlet's own dimensions, which are
            // still in use.
            int32 v[Dim::MAX_DIM];
            memcpy(v, in.dim.v, sizeof v);
            if (!grid_host_le) swap32(in.dim.n, (uint32*)v);
            if (fwrite(&h, 1, 8, f) < 8 || fwrite(v, 4, size_t(in.dim.n), f) < size_t(in.dim.n))
                RAISE("can't fwrite: %s", strerror(errno));
        } else if (grid_data(n)) {
            // Headerless bodies stay in host order, as the decoder expects. The swap works on a
            // copy to leave the sender's data alone.
            if (!grid_host_le && !headerless && sizeof(T) > 1) {
                std::vector<T> le(data, data + n);
                swap_elements(NumberTypeOf<T>::e, n, le.data());
                write(f, n, le.data());
            } else {
                write(f, n, data);
            }
        } else if (fflush(f) != 0) {
            // stdio buffers the writes, so an error such as a full disk may show only at this
            // flush.
            RAISE("can't fflush: %s", strerror(errno));
        }
    }
    template <class T> static void write(FILE* f, long n, const T* data) {
        if (fwrite(data, sizeof(T), size_t(n), f) < size_t(n)) RAISE("can't fwrite: %s", strerror(errno));
    }

    void _0_headerless(int argc, t_atom2* argv) {
        t_atom2* a = argv;
        // The dimensions may come as one list atom or as separate atoms; a list is unpacked so
        // that the loop below serves both.
        if (argc >= 1 && atom_type(argv[0]) == A_LIST) {
            t_binbuf* b = argv[0].a_w.w_binbuf;
            argc = binbuf_getnatom(b);
            a = atom2(binbuf_getvec(b));
        }
        // Must come before the loop, since v has room for MAX_DIM values.
        if (argc > Dim::MAX_DIM) RAISE("too many dimensions");
        int32 v[Dim::MAX_DIM];
        for (int i = 0; i < argc; i++) v[i] = convert(a[i], (int32*)nullptr);
        dim = Dim(argc, v);
        headerless = true;
    }
    void _0_headerful() { headerless = false; }
    void _0_seek_byte(float pos) {
        // A successful seek also clears the end-of-file flag, without which the decoder would go
        // on returning false at once.
        fseeko(file(), off_t(std::llround(double(pos))), SEEK_SET);
        moves++;
    }
};

VX_CLASS(FormatGrid, Format, formats, Format) {
    c.constructor<&FormatGrid::constructor>();
    c.method<&FormatGrid::_0_bang>(0, "bang");
    // float32 is listed for the sake of headerless writing.
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&FormatGrid::type>("type", "NumberTypeE");
    c.method<&FormatGrid::_0_headerless>(0, "headerless");
    c.method<&FormatGrid::_0_headerful>(0, "headerful");
    c.method<&FormatGrid::_0_seek_byte>(0, "seek_byte");
    c.install("#io.grid", 1, 1);
    suffixes_are("#io.grid", "grid");
}
}  // namespace vexa
