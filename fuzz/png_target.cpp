// The PNG reader on one input: signature, then pictures one after the
// other while the file lasts, as a reader banged again reads on.
#include "reader_target.hpp"
#include <png.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = fuzz::as_file(data, size);
    if (!f) return 0;
    std::string failure;
    for (int pictures = 0; pictures < 4; pictures++) {
        png_byte sig[8];
        if (fread(sig, 1, 8, f) < 8 || png_sig_cmp(sig, 0, 8)) break;
        fuzz::Sink sink;
        if (!png_decode(f, bytes_left(f), sink, failure)) break;
    }
    fclose(f);
    return 0;
}
