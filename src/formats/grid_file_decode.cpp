// The grid-file decoder: a sequence of (header, dimension list, body)
// records, or bare bodies in headerless mode.
#include "formats/decoding.hpp"
#include "formats/grid_file_header.hpp"
#include <cstring>
#include <vector>

namespace vexa {
static void swap_elements(NumberTypeE t, long n, void* data) {
    if (t == int16_e) swap16(n, (uint16*)data);
    else if (t == int32_e || t == float32_e) swap32(n, (uint32*)data);
}

// Reads one header and its dimension list; false at the end of the file.
static bool read_header(FILE* f, Dim& d, NumberTypeE& type, bool& little) {
    GridHeader head;
    size_t got = fread(&head, 1, 8, f);
    if (got < 8) {
        if (feof(f)) return false;
        RAISE("can't read header: got %d bytes instead of 8", int(got));
    }
    if (!memcmp(head.magic, grid_magic_le, 5)) little = true;
    else if (!memcmp(head.magic, grid_magic_be, 5)) little = false;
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
    if (little != grid_host_le) swap32(head.dimn, (uint32*)v);
    d = Dim(head.dimn, v);
    return true;
}

bool grid_file_decode(FILE* f, bool headerless, const Dim& dim, NumberTypeE& type, GridSink& sink) {
    if (feof(f)) return false;
    Dim d = dim;
    bool little = grid_host_le;
    if (!headerless && !read_header(f, d, type, little)) return false;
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
    std::vector<uint64> body(size_t(room) * size / 8 + 1);  // never empty: its data is never null
    size_t got = fread(body.data(), 1, size_t(nbytes < int64(room) * size ? nbytes : int64(room) * size), f);
    long whole = long(got / size);
    if (int64(got) < nbytes) {
        if (headerless && got == 0) return false;
        if (!feof(f)) {  // only the file's length was read: mark its end as a full read would
            int c = getc(f);
            if (c != EOF) ungetc(c, f);
        }
        std::string why = std::string("can't read grid data (body): ") + file_error_text(f);
        sink.warn(why.c_str());
        memset((uint8*)body.data() + whole * size, 0, size_t(room - whole) * size);
    }
    if (!headerless && little != grid_host_le) swap_elements(t, whole, body.data());
    sink.begin(d, t);
    bool more = sink.give(room, body.data());
    if (room == n) return true;
    std::vector<uint64> zeros(512);
    const long block = long(zeros.size() * sizeof(uint64)) / size;
    for (long k = room; k < n && more; k += block) more = sink.give(std::min(n - k, block), zeros.data());
    return true;
}
}  // namespace vexa
