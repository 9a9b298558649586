#include "vexa/base.hpp"
#include <cstdarg>
#include <cstdio>
#include <vector>

static std::string vformat(const char* fmt, va_list ap) {
    va_list ap2;
    va_copy(ap2, ap);
    int n = vsnprintf(nullptr, 0, fmt, ap2);
    va_end(ap2);
    if (n < 0) return std::string(fmt);
    std::string s(size_t(n) + 1, '\0');
    vsnprintf(&s[0], s.size(), fmt, ap);
    s.resize(size_t(n));
    return s;
}

Barf::Barf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    text = vformat(fmt, ap);
    va_end(ap);
}

Barf::Barf(const char*, int, const char*, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    text = vformat(fmt, ap);
    va_end(ap);
}
