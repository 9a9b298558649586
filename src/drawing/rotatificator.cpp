// #rotatificator: scaled integer rotation matrices in the plane of two axes
// of an n-dimensional space.
#include "drawing/drawing.hpp"
#include <cmath>

namespace vexa {
// Sends an n by n matrix, scale times the identity except for a rotation in the plane of from and
// to, when a number reaches inlet 0; angle and axes are only stored until then.
struct GridRotatificator : FObject {
    int32 angle = 0;  // hundredths of a degree
    int32 from = 0, to = 1, n = 2;
    NumberTypeE cast = int32_e;

    void constructor(int32 f, int32 t, int32 size) { _0_axis(f, t, size); }
    // The checks precede the assignment, so refused values leave the old axes and size in place;
    // size 0 always fails, as no from-axis lies below it.
    void _0_axis(int32 f, int32 t, int32 size) {
        if (size < 0) RAISE("n-axis number incorrect");
        if (f < 0 || f >= size) RAISE("from-axis number incorrect");
        if (t < 0 || t >= size) RAISE("to-axis number incorrect");
        from = f, to = t, n = size;
    }
    void _1_float(int32 a) { angle = a; }
    void _0_float(int32 scale) {
        Dim d(n, n);
        check_grid_size(d);  // the table below has as many entries as the grid
        std::vector<float32> m(size_t(int64(n) * n), 0.f);
        for (long i = 0; i < n; i++) m[size_t(i * n + i)] = float32(scale);
        const double pi = 3.141592653589793;
        double theta = double(float32(angle * pi / 18000));
        const int32 axis[2] = {from, to};
        // Overwrites the entries where the two axes cross: cos theta on the diagonal, -sin theta
        // at (from, to), sin theta at (to, from). Angle 9000, scale 256, default axes: 0, -256,
        // 256, 0.
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2; j++)
                m[size_t(int64(axis[i]) * n + axis[j])] = float32(std::round(std::cos((j - i) * pi * 0.5 + theta) * scale));
        begin_grid(this, 0, d, cast)->send(long(m.size()), m.data());
    }
};

VX_CLASS(GridRotatificator, FObject, image, GridUnpack) {
    c.constructor<&GridRotatificator::constructor>(int32(0), int32(1), int32(2));
    c.method<&GridRotatificator::_0_float>(0, "float");
    c.method<&GridRotatificator::_0_axis>(0, "axis");
    c.method<&GridRotatificator::_1_float>(1, "float");
    c.attr<&GridRotatificator::cast>("cast");
    c.install("#rotatificator", 2, 1);
}
}  // namespace vexa
