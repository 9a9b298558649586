// Barf and the printf formatting it shares with the text helpers; no host calls.
#include "vexa/base.hpp"
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace vexa {
std::string vx_vformat(const char* fmt, va_list ap) {
    va_list ap2;
    va_copy(ap2, ap);
    int n = vsnprintf(nullptr, 0, fmt, ap2);
    va_end(ap2);
    if (n < 0) return std::string(fmt);
    std::unique_ptr<char[]> buf(new char[size_t(n) + 1]);
    vsnprintf(buf.get(), size_t(n) + 1, fmt, ap);
    return std::string(buf.get(), size_t(n));
}

Barf::Barf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    text = vx_vformat(fmt, ap);
    va_end(ap);
}

Barf::Barf(const char*, int, const char*, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    text = vx_vformat(fmt, ap);
    va_end(ap);
}
}  // namespace vexa
