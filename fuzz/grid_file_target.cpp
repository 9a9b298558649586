// The grid-file reader on one input: every record of the file, with and
// without headers (the first byte picks the headerless shape and type).
#include "reader_target.hpp"

namespace vexa {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool headerless = size > 0 && (data[0] & 0x80);
    FILE* f = fuzz::as_file(data, size);
    if (!f) return 0;
    const NumberTypeE types[4] = {uint8_e, int16_e, int32_e, float32_e};
    const int32 shape[3] = {size > 1 ? int32(data[1] & 15) + 1 : 1, 3, 2};
    const Dim dim(size > 0 ? (data[0] & 3) : 0, shape);
    NumberTypeE type = types[size > 0 ? (data[0] >> 2) & 3 : 0];
    try {
        for (int records = 0; records < 16; records++) {
            fuzz::Sink sink;
            if (!grid_file_decode(f, headerless, dim, type, sink)) break;
        }
    } catch (const Barf&) {
    }
    fclose(f);
    return 0;
}
}  // namespace vexa
