// #print: a grid as text lines. The layout is read by users on the console
// and shown by the patch-window text box, so it is kept exactly as it is.
#include "grid_objects/grid_print.hpp"
#include <cmath>
#include <cstdio>
#include <sstream>
#include <type_traits>

namespace vexa {
const char GridPrint::digits[17] = "0123456789ABCDEF";

void GridPrint::constructor(t_symbol* n) { name = n; }

void GridPrint::_0_base(int32 b) {
    if (b != 2 && b != 8 && b != 10 && b != 16) RAISE("base %d not supported", b);
    base = b;
}

void GridPrint::_0_trunc(int32 t) {
    if (t < 0 || t > 240) RAISE("out of range (not in 0..240 range)");
    trunc = uint32(t);
}

void GridPrint::puts(const std::string& line) {
    if (dest) *dest << line << "\n";
    else post("%s", line.c_str());
}

void GridPrint::dump_dims(std::ostream& s, GridInlet& in) {
    if (name && *name->s_name) s << name->s_name << ": ";
    s << in.dim.to_s();
    if (in.nt != int32_e) s << "(" << number_type_name(in.nt) << ")";
    s << ": ";
}

// Digits of m in base b (1 for 0): the exact 1 + floor(log_b(max(m, 1))).
static int digit_count(uint64 m, uint64 b) {
    int d = 1;
    while (m >= b) {
        m /= b;
        d++;
    }
    return d;
}

template <class T> void GridPrint::set_columns(long n, const T* data) {
    if constexpr (std::is_floating_point<T>::value) {
        columns = 10;
    } else {
        // Starting both at 0 gives 0 for "all negative" and "none negative".
        T hi = 0, lo = 0;
        for (long i = 0; i < n; i++) {
            hi = data[i] > hi ? data[i] : hi;
            lo = data[i] < lo ? data[i] : lo;
        }
        int whi = digit_count(uint64(int64(hi)), uint64(base));
        int wlo = digit_count(uint64(-int64(lo)), uint64(base)) + (lo < 0);
        columns = whi > wlo ? whi : wlo;
    }
}

template <class T> void GridPrint::put_element(std::ostream& s, T v) {
    char buf[40];
    if (base == 10) {
        if constexpr (std::is_floating_point<T>::value) snprintf(buf, sizeof buf, "%*.6g", int(columns), double(v));
        else snprintf(buf, sizeof buf, "%*d", int(columns), int(v));
        s << buf;
        return;
    }
    int k = base == 2 ? 1 : base == 8 ? 3 : 4;
    uint64 m;
    bool neg;
    if constexpr (std::is_floating_point<T>::value) {
        // Only the integer part is shown; NaN shows as 0 and magnitudes
        // beyond 64 bits as the largest one.
        double a = std::fabs(double(v));
        neg = !std::isnan(a) && a != double(v);
        m = std::isnan(a) ? 0 : a < 18446744073709551616.0 ? uint64(a) : ~uint64(0);
    } else {
        int64 w = v;
        neg = w < 0;
        m = neg ? uint64(-w) : uint64(w);
    }
    int high = m > 1 ? 63 - __builtin_clzll(m) : 0;
    int ndigits = high / k + 1;
    int pad = int(columns) - ndigits - int(neg) + 1;
    std::string t(size_t(pad > 0 ? pad : 0), ' ');
    if (neg) t += '-';
    for (int i = ndigits - 1; i >= 0; i--) t += digits[(m >> (i * k)) & ((1u << k) - 1)];
    s << t;
}

// A run of elements: each followed by sep but the last; stops once the line
// holds more than trunc characters (the crossing element is written whole).
template <class T> void GridPrint::dump(std::ostream& s, long n, T* data, char sep, long limit) {
    for (long i = 0; i < n; i++) {
        put_element(s, data[i]);
        if (i + 1 < n) s << sep;
        if (long(s.tellp()) > limit) break;
    }
}

template <class T> void GridPrint::print(GridInlet& in, T* data) {
    const Dim& d = in.dim;
    long limit = long(trunc);
    std::ostringstream head;
    dump_dims(head, in);
    if (d.n > 3) {
        head << " (not printed)";
        return puts(head.str());
    }
    long n = long(d.prod());
    set_columns(n, data);
    if (d.n < 2) {
        dump(head, n, data, ' ', limit);
        return puts(head.str());
    }
    puts(head.str());
    long rows = d[0], rowsize = n / rows;
    for (long i = 0; i < rows; i++) {
        if (i >= maxrows) return puts("...");
        std::ostringstream line;
        T* row = data + i * rowsize;
        if (d.n == 2) {
            dump(line, rowsize, row, ' ', limit);
            if (long(line.tellp()) > limit) line << "...";
        } else {
            for (long j = 0; j < d[1]; j++) {
                line << "(";
                dump(line, d[2], row + j * d[2], ' ', limit);
                if (long(line.tellp()) > limit) {
                    line << "...";
                    break;
                }
                line << ")";
            }
        }
        puts(line.str());
    }
}

template <class T> void GridPrint::grin_0(GridInlet& in, long n, T* data) {
    if (n == GRID_BEGIN) return in.set_chunk(0);  // the whole grid in one call
    if (n == GRID_END) {
        if (in.dim.prod() == 0) {
            std::ostringstream head;
            dump_dims(head, in);
            puts(head.str());
        }
        return;
    }
    if (in.dex == 0 && n == long(in.dim.prod())) print(in, data);
}

VX_CLASS(GridPrint, FObject, grid, GridToList) {
    c.constructor<&GridPrint::constructor>((t_symbol*)nullptr);
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.method<&GridPrint::_0_base>(0, "base");
    c.method<&GridPrint::_0_trunc>(0, "trunc");
    c.attr<&GridPrint::name>("name");
    c.attr<&GridPrint::maxrows>("maxrows");
    c.install("#print", 1, 1, CLASS_NOPARENS);
    c.creator("@print");
}
}  // namespace vexa
