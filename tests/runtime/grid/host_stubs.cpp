// The host calls the grid code makes, for programs that run without the host:
// console output is captured, nested lists are plain atom arrays.
#include "support.hpp"
#include <cstdarg>
#include <cstdio>
#include <cstring>

std::vector<std::string>& vexa::console() {
    static std::vector<std::string> lines;
    return lines;
}

static void capture(const char* fmt, va_list ap) {
    char buf[4096];
    vsnprintf(buf, sizeof buf, fmt, ap);
    vexa::console().push_back(buf);
}

extern "C" {
void post(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    capture(fmt, ap);
    va_end(ap);
}
void error(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    capture(fmt, ap);
    va_end(ap);
}
void pd_error(const void*, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    capture(fmt, ap);
    va_end(ap);
}

// The host's message buffer has this layout too.
struct _binbuf {
    int b_n;
    t_atom* b_vec;
};
t_binbuf* binbuf_new(void) { return new _binbuf{0, nullptr}; }
void binbuf_free(t_binbuf* b) {
    delete[] b->b_vec;
    delete b;
}
void binbuf_add(t_binbuf* b, int argc, const t_atom* argv) {
    t_atom* v = new t_atom[b->b_n + argc];
    if (b->b_n) memcpy(v, b->b_vec, sizeof(t_atom) * b->b_n);
    if (argc) memcpy(v + b->b_n, argv, sizeof(t_atom) * argc);
    delete[] b->b_vec;
    b->b_vec = v;
    b->b_n += argc;
}
int binbuf_getnatom(const t_binbuf* b) { return b->b_n; }
t_atom* binbuf_getvec(const t_binbuf* b) { return b->b_vec; }
}
