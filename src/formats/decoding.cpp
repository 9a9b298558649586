// What the decoders share with the objects: the file's remaining length and
// the text of a read failure.
#include "formats/decoding.hpp"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vexa {
int64 bytes_left(FILE* f) {
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    off_t at = ftello(f);
    return at < 0 ? -1 : std::max<int64>(0, int64(st.st_size) - at);
}

const char* file_error_text(FILE* f) {
    if (feof(f)) return "end of file";
    return strerror(errno);
}
}  // namespace vexa
