// Writes single bytes to a printer-port device.
#include "vexa/vexa.hpp"
#include <cerrno>
#include <cstdio>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vexa {
struct ParallelPort : FObject {
    FILE* f = nullptr;
    int fd = -1;
    int status = 0;
    int flags = 0;
    bool manually = false;  // kept; the port is not polled

    void constructor(t_symbol* device, bool manually_) {
        manually = manually_;
#ifdef _WIN32
        (void)device;
        RAISE("doesn't work on win32");
#else
        // The device must exist: a name typed in a patch never creates or
        // empties a file, and it reaches the system as it is, through no shell.
        // Never blocking: a pipe without a reader, or a port that cannot take
        // a byte, is reported instead of holding the host.
        fd = open(device->s_name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) RAISE("can't open %s: %s", device->s_name, std::strerror(errno));
        f = fdopen(fd, "wb");
        if (!f) {
            int e = errno;
            close(fd);
            fd = -1;
            RAISE("can't open %s: %s", device->s_name, std::strerror(e));
        }
#endif
    }
    ~ParallelPort() {
        if (f) fclose(f);
    }

    void _0_float(float x) {
        // The low byte of the value truncated toward zero, two's complement.
        long v = std::isfinite(x) ? long(std::fmod(std::trunc(double(x)), 256.0)) : 0;
        unsigned char byte = static_cast<unsigned char>(v & 0xff);
        if (fwrite(&byte, 1, 1, f) != 1) RAISE("can't fwrite: %s", std::strerror(errno));
        // A byte the device refuses is a failure too, not a silent loss.
        if (fflush(f) != 0) RAISE("can't fflush: %s", std::strerror(errno));
    }
    void _0_bang() { status = flags = -559038737; }  // 0xDEADBEEF: not read yet
};
VX_CLASS(ParallelPort, FObject, messages, UnixTime) {
    c.constructor<&ParallelPort::constructor>(false);
    c.method<&ParallelPort::_0_float>(0, "float");
    c.method<&ParallelPort::_0_bang>(0, "bang");
    c.install("parallel_port", 1, 3);
}
}  // namespace vexa
