// #io.grid: the library's own grid files, a sequence of (header, dimension
// list, body) records, or bare bodies in headerless mode.
#include "formats/format.hpp"
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <vector>

namespace vexa {
struct GridHeader {
    char magic[5];
    uint8 type;
    uint8 reserved;
    uint8 dimn;
};
static_assert(sizeof(GridHeader) == 8, "the header is 8 bytes on disk");

static const bool host_le = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
static const char magic_le[5] = {0x7f, 'g', 'r', 'i', 'd'};
static const char magic_be[5] = {0x7f, 'G', 'R', 'I', 'D'};

static void swap_elements(NumberTypeE t, long n, void* data) {
    if (t == int16_e) swap16(n, (uint16*)data);
    else if (t == int32_e || t == float32_e) swap32(n, (uint32*)data);
}

static void send_typed(GridOut* go, NumberTypeE t, long n, void* data) {
    switch (t) {
    case uint8_e: go->send(n, (uint8*)data); break;
    case int16_e: go->send(n, (int16*)data); break;
    case int32_e: go->send(n, (int32*)data); break;
    default: go->send(n, (float32*)data); break;
    }
}

struct FormatGrid : Format {
    GridHeader head = {};
    int endian = 1;
    NumberTypeE type = int32_e;
    Dim dim;
    bool headerless = false;

    void constructor(int argc, t_atom2* argv) { init_file(argc, argv); }

    // Reads one header and its dimension list; false at the end of the file.
    bool read_header(FILE* f, Dim& d) {
        size_t got = fread(&head, 1, 8, f);
        if (got < 8) {
            if (feof(f)) return false;
            RAISE("can't read header: got %d bytes instead of 8", int(got));
        }
        if (!memcmp(head.magic, magic_le, 5)) endian = 1;
        else if (!memcmp(head.magic, magic_be, 5)) endian = 0;
        else {
            const uint8* b = (const uint8*)&head;
            RAISE("unknown header, can't read grid from file: %02x %02x %02x %02x %02x %02x %02x %02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
        }
        switch (head.type) {
        case 8: case 9: type = uint8_e; break;
        case 16: type = int16_e; break;
        case 32: type = int32_e; break;
        default: RAISE("unsupported grid type %d in file", head.type);
        }
        if (head.reserved) RAISE("unsupported grid reserved field %d in file", head.reserved);
        if (head.dimn > 16) RAISE("unsupported grid number of dimensions %d in file", head.dimn);
        int32 v[16];
        size_t want = 4 * size_t(head.dimn);
        if (fread(v, 1, want, f) < want) RAISE("can't read dimension list");
        if (bool(endian) != host_le) swap32(head.dimn, (uint32*)v);
        d = Dim(head.dimn, v);
        return true;
    }

    void _0_bang() {
        reading([this] { read(file()); });
    }
    void read(FILE* f) {
        if (feof(f)) { ended(); return; }
        Dim d = dim;
        if (!headerless && !read_header(f, d)) { ended(); return; }
        NumberTypeE t = type;
        if (!number_type_streamed(t)) RAISE("type '%s' not available here", number_type_name(t));
        check_grid_size(d);
        const int size = number_type_bytes(t);
        const long n = long(d.prod());
        const int64 nbytes = int64(n) * size;
        // A short body is completed with zeros: only what the file can still
        // hold is allocated, so a forged header cannot demand a huge buffer.
        int64 left = bytes_left(f);
        long room = left < 0 || left >= nbytes ? n : long((left + size - 1) / size);
        Grid body(Dim(int32(room)), t);
        size_t got = fread(body.data, 1, size_t(nbytes < int64(room) * size ? nbytes : int64(room) * size), f);
        long whole = long(got / size);
        if (int64(got) < nbytes) {
            if (headerless && got == 0) { ended(); return; }
            if (!feof(f)) {  // only the file's length was read: mark its end as a full read would
                int c = getc(f);
                if (c != EOF) ungetc(c, f);
            }
            pd_error(bself, "can't read grid data (body): %s", file_error_text(f));
            memset((uint8*)body.data + whole * size, 0, size_t(room - whole) * size);
        }
        if (!headerless && bool(endian) != host_le) swap_elements(t, whole, body.data);
        P<GridOut> out0 = new GridOut(this, 0, d, cast);
        go = out0;
        send_typed(out0, t, room, body.data);
        if (room == n) return;
        std::vector<uint64> zeros(512);
        const long block = long(zeros.size() * sizeof(uint64)) / size;
        for (long k = room; k < n && out0->busy(); k += block)
            send_typed(out0, t, std::min(n - k, block), zeros.data());
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n != -1 && grid_file_gone()) return;
        FILE* f = file();
        if (n == -1) {
            grid_begins();
            if (headerless) return;
            if constexpr (std::is_same_v<T, float32>) RAISE("can't write that type of number to a file");
            GridHeader h;
            memcpy(h.magic, magic_le, 5);
            h.type = std::is_same_v<T, uint8> ? 9 : uint8(8 * sizeof(T));
            h.reserved = 0;
            h.dimn = uint8(in.dim.n);
            int32 v[Dim::MAX_DIM];
            memcpy(v, in.dim.v, sizeof v);
            if (!host_le) swap32(in.dim.n, (uint32*)v);
            if (fwrite(&h, 1, 8, f) < 8 || fwrite(v, 4, size_t(in.dim.n), f) < size_t(in.dim.n))
                RAISE("can't fwrite: %s", strerror(errno));
            head = h;
        } else if (n >= 0) {
            if (!host_le && !headerless && sizeof(T) > 1) {
                std::vector<T> le(data, data + n);
                swap_elements(NumberTypeOf<T>::e, n, le.data());
                write(f, n, le.data());
            } else {
                write(f, n, data);
            }
        } else {
            fflush(f);
        }
    }
    template <class T> static void write(FILE* f, long n, const T* data) {
        if (fwrite(data, sizeof(T), size_t(n), f) < size_t(n)) RAISE("can't fwrite: %s", strerror(errno));
    }

    void _0_headerless(int argc, t_atom2* argv) {
        t_atom2* a = argv;
        if (argc >= 1 && atom_type(argv[0]) == A_LIST) {
            t_binbuf* b = argv[0].a_w.w_binbuf;
            argc = binbuf_getnatom(b);
            a = atom2(binbuf_getvec(b));
        }
        if (argc > Dim::MAX_DIM) RAISE("too many dimensions");
        int32 v[Dim::MAX_DIM];
        for (int i = 0; i < argc; i++) v[i] = convert(a[i], (int32*)nullptr);
        dim = Dim(argc, v);
        headerless = true;
    }
    void _0_headerful() { headerless = false; }
    void _0_seek_byte(float pos) {
        fseeko(file(), off_t(std::llround(double(pos))), SEEK_SET);
        moves++;
    }
};

VX_CLASS(FormatGrid, Format, formats, 3) {
    c.constructor<&FormatGrid::constructor>();
    c.method<&FormatGrid::_0_bang>(0, "bang");
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&FormatGrid::type>("type", "NumberTypeE");
    c.method<&FormatGrid::_0_headerless>(0, "headerless");
    c.method<&FormatGrid::_0_headerful>(0, "headerful");
    c.method<&FormatGrid::_0_seek_byte>(0, "seek_byte");
    c.install("#io.grid", 1, 1);
    suffixes_are("#io.grid", "grid");
}
}  // namespace vexa
