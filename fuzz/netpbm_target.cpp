// The NetPBM reader on one input: pictures one after the other, as a
// reader banged again reads on.
#include "reader_target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = fuzz::as_file(data, size);
    if (!f) return 0;
    try {
        for (int pictures = 0; pictures < 16; pictures++) {
            fuzz::Sink sink;
            netpbm_decode(f, sink);
        }
    } catch (const vexa::Barf&) {
    }
    fclose(f);
    return 0;
}
