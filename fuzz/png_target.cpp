// The PNG reader on one input: signature, then pictures one after the
// other while the file lasts, as a reader banged again reads on. Chunk
// checksums are made right first, so that mutations reach past them.
#include "reader_target.hpp"
#include <cstring>
#include <png.h>
#include <vector>
#include <zlib.h>

// Rewrites the checksum of every whole chunk after a signature.
static void fix_checksums(std::vector<uint8_t>& b) {
    size_t i = 8;
    while (i + 12 <= b.size()) {
        if (!memcmp(&b[i], "\x89PNG\r\n\x1a\n", 8)) {  // the next picture
            i += 8;
            continue;
        }
        const uint32_t len = uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 | b[i + 3];
        if (len > b.size() - i - 12) break;
        const uLong crc = crc32(0, &b[i + 4], uInt(len + 4));
        for (int k = 0; k < 4; k++) b[i + 8 + len + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
        i += 12 + len;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    fix_checksums(bytes);
    FILE* f = fuzz::as_file(bytes.data(), bytes.size());
    if (!f) return 0;
    std::string failure;
    for (int pictures = 0; pictures < 4; pictures++) {
        png_byte sig[8];
        if (fread(sig, 1, 8, f) < 8 || png_sig_cmp(sig, 0, 8)) break;
        fuzz::Sink sink;
        if (!png_decode(f, vexa::bytes_left(f), sink, failure)) break;
    }
    fclose(f);
    return 0;
}
