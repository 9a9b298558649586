// What the reader targets share: the input as a regular file (the decoders
// size their buffers by what a file holds, as the objects' files do) and a
// sink that takes what a decoder gives as an outlet would, within a budget.
#pragma once

#include "formats/decoding.hpp"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {
// The targets name the library's parts unqualified.
using namespace vexa;

// The bytes as a file opened for reading, at its start; null if that fails.
inline FILE* as_file(const uint8_t* data, size_t size) {
    int fd = memfd_create("vexa-fuzz-input", 0);
    if (fd < 0) return nullptr;
    for (size_t done = 0; done < size;) {
        ssize_t w = write(fd, data + done, size - done);
        if (w <= 0) {
            close(fd);
            return nullptr;
        }
        done += size_t(w);
    }
    lseek(fd, 0, SEEK_SET);
    FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

// Takes a grid as an outlet does: checks its shape, wants values until all
// announced have come, reads each (so that the sanitizer sees any read
// beyond a buffer), and stops after a budget, as a receiver that is done
// would: a forged size then costs no more than a grid of the budget's size.
struct Sink : GridSink {
    long budget = 1L << 16;
    long taken = 0, announced = 0;
    bool begun = false;
    NumberTypeE type = uint8_e;
    unsigned sum = 0;
    bool begin(const Dim& d, NumberTypeE t) override {
        check_grid_size(d);
        if (begun) RAISE("a second grid began");
        begun = true;
        type = t;
        announced = long(d.prod());
        return announced > 0;
    }
    bool give(long n, void* data) override {
        if (!begun) RAISE("values before the grid began");
        const uint8_t* b = static_cast<const uint8_t*>(data);
        for (long i = 0, bytes = n * number_type_bytes(type); i < bytes; i++) sum += b[i];
        // a decoder that gives more than it announced is at fault
        if (n > announced - taken) __builtin_trap();
        taken += n;
        return taken < std::min(announced, budget);
    }
    void warn(const char*) override {}
};

}  // namespace fuzz
