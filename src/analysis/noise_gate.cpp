// #noise_gate_yuvs: pixels of a three-channel picture whose channel 0 is
// not above the threshold become (0, 0, 0); the others pass.
#include "analysis/analysis.hpp"

namespace vexa {
struct GridNoiseGateYuvs : FObject {
    int32 thresh = 0;
    std::vector<uint64> buf;

    void constructor(int32 t) { thresh = t; }
    void _1_float(int32 t) { thresh = t; }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            if (in.dim.n != 3) RAISE("requires 3 dimensions: dim(y,x,3)");
            if (in.dim[2] != 3) RAISE("requires 3 channels");
            in.set_chunk(2);
            // The threshold of the picture under way: a new one waits for the next.
            in.begin_out(0, in.dim, in.nt, thresh);
            return;
        }
        if (!grid_data(n)) return;
        T* o = scratch_of<T>(buf, n);
        using C = std::conditional_t<std::is_floating_point_v<T>, float32, int32>;
        const C t = C(in.kept<int32>());
        for (long i = 0; i < n; i += 3) {
            const bool dark = t >= C(data[i]);
            o[i] = dark ? T(0) : data[i];
            o[i + 1] = dark ? T(0) : data[i + 1];
            o[i + 2] = dark ? T(0) : data[i + 2];
        }
        in.output()->send(n, o);
    }
};
VX_CLASS(GridNoiseGateYuvs, FObject, image, GridDrawPoints) {
    c.constructor<&GridNoiseGateYuvs::constructor>(int32(0));
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.method<&GridNoiseGateYuvs::_1_float>(1, "float");
    c.install("#noise_gate_yuvs", 2, 1);
}
}  // namespace vexa
