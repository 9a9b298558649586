// The JPEG reader on one input: pictures one after the other while the
// file lasts, as a reader banged again reads on.
#include "reader_target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = fuzz::as_file(data, size);
    if (!f) return 0;
    std::string failure;
    for (int pictures = 0; pictures < 4; pictures++) {
        int c = getc(f);
        if (c == EOF) break;
        ungetc(c, f);
        fuzz::Sink sink;
        if (!jpeg_decode(f, vexa::bytes_left(f), sink, failure)) break;
    }
    fclose(f);
    return 0;
}
