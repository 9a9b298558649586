// #perspective: each vector of the last dimension scaled by z and divided by
// its last component, which is dropped.
#include "drawing/drawing.hpp"

namespace vexa {
struct GridPerspective : FObject {
    int32 z = 256;
    std::vector<uint64> work;

    void constructor(int32 v) { z = v; }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            if (in.dim.n < 1) RAISE("expecting at least one dimension (a grid of vectors)");
            Dim od = in.dim;
            od.v[od.n - 1]--;
            od.check();
            in.set_chunk(-1);
            // z is the grid's own from here: a new one sent meanwhile waits for the next grid
            in.begin_out(0, od, in.nt, int32(z));
            return;
        }
        long m = in.dim[in.dim.n - 1];
        if (!grid_data(n) || m == 1) return;  // vectors of one component leave nothing
        auto& mul = op_mul->on(T());
        auto& div = op_div->on(T());
        T* buf = scratch_of<T>(work, m - 1);
        const T scale = T(in.kept<int32>());  // the plain narrowing: uint8 keeps z modulo 256
        for (long i = 0; i < n; i += m) {
            std::memcpy(buf, data + i, size_t(m - 1) * sizeof(T));
            mul.map(m - 1, buf, scale);
            div.map(m - 1, buf, data[i + m - 1]);
            in.output()->send(m - 1, buf);
        }
    }
};

VX_CLASS(GridPerspective, FObject, image, GridLabelling) {
    c.constructor<&GridPerspective::constructor>(int32(256));
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GridPerspective::z>("z", "int32");
    c.install("#perspective", 1, 1);
    c.creator("@perspective");
}
}  // namespace vexa
