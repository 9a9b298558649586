// Grids back into plain messages: one list per grid, one symbol per grid,
// or one float per element.
#include "vexa/vexa.hpp"
#include "vexa/grid_truncate.hpp"
#include <string>
#include <type_traits>
#include <vector>

namespace vexa {
// int16 and int32 elements become the nearest float32, unsigned bytes
// stay unsigned.
template <class T> static inline t_float element_float(T x) { return t_float(x); }

struct GridToList : FObject {
    static const long max_elements = 1000000;

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            long prod = long(in.dim.prod());
            if (prod > max_elements) RAISE("list too big (%ld elements, max %ld)", prod, max_elements);
            return in.set_chunk(0);
        }
        if (n == GRID_END) {
            // A grid without elements gets no data call: it is the empty list.
            if (in.dim.prod() == 0) out[0](0, nullptr);
            return;
        }
        std::vector<t_atom> a(static_cast<size_t>(n));
        for (long i = 0; i < n; i++) SETFLOAT(&a[size_t(i)], element_float(data[i]));
        out[0](int(n), a.data());
    }
};
VX_CLASS(GridToList, FObject, grid, GridToSymbol) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("#to_list", 1, 1);
    c.creator("#to_l");
    c.creator("#export_list");
    c.creator("@export_list");
}

// One character per element (its low byte; floats truncated through 16 bits);
// the text ends at the first 0.
template <class T> static inline char element_char(T x) {
    if constexpr (std::is_floating_point<T>::value) return char(uint8(truncate_to<int16>(x)));
    else return char(uint8(x));
}

struct GridToSymbol : FObject {
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return in.set_chunk(0);
        if (!grid_data(n)) return;
        std::string s(size_t(n), '\0');
        for (long i = 0; i < n; i++) s[size_t(i)] = element_char(data[i]);
        out[0](gensym(s.c_str()));
    }
};
VX_CLASS(GridToSymbol, FObject, grid, GridToFloat) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("#to_symbol", 1, 1);
    c.creator("#to_s");
    c.creator("#export_symbol");
    c.creator("@export_symbol");
}

struct GridToFloat : FObject {
    template <class T> void grin_0(GridInlet&, long n, T* data) {
        if (!grid_data(n)) return;
        for (long i = 0; i < n; i++) out[0](element_float(data[i]));
    }
};
VX_CLASS(GridToFloat, FObject, grid, GridImport) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("#to_float", 1, 1);
    c.creator("#to_f");
    c.creator("#export");
    c.creator("@export");
}
}  // namespace vexa
