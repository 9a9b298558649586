// #grade: every row of a grid (the run along its last dimension) answered
// with the positions that sort it in ascending order of value.
#include "analysis/analysis.hpp"
#include <cmath>
#include <numeric>

namespace vexa {
// Ascending order of T over its whole range. Under float32 a NaN stands
// apart from every value and so may take any place: it is put after them,
// which keeps the order strict and weak, as a sort needs.
template <class T> struct GradeFunction {
    static bool less(T a, T b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(b)) return !std::isnan(a);
            if (std::isnan(a)) return false;
        }
        return a < b;
    }
};

struct GridGrade : FObject {
    std::vector<int32> pos;  // one row's positions, reused from row to row

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            if (in.dim.n < 1) RAISE("minimum 1 dimension");
            in.set_chunk(in.dim.n - 1);
            in.begin_out(0, in.dim, int32_e);
            return;
        }
        const long m = in.dim[in.dim.n - 1];
        if (!grid_data(n) || m == 0) return;
        GridOut* out = in.output();
        pos.resize(size_t(m));
        for (long i = 0; i < n; i += m) {
            const T* row = data + i;
            std::iota(pos.begin(), pos.end(), 0);
            std::sort(pos.begin(), pos.end(), [row](int32 a, int32 b) { return GradeFunction<T>::less(row[a], row[b]); });
            out->send(m, pos.data());
        }
    }
};
VX_CLASS(GridGrade, FObject, image, GridJoin) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("#grade", 1, 1);
    c.creator("@grade");
}
}  // namespace vexa
