// What the drawing and geometry classes share: the checks of their stored
// grids and small reading helpers.
#pragma once

#include "grid_objects/core_classes.hpp"
#include "vexa/grid_truncate.hpp"

namespace vexa {
// a modulo b in [0, b), also for negative a (b > 0): index grids wrap so.
inline long floor_mod(long a, long b) {
    long r = a % b;
    return r < 0 ? r + b : r;
}

// Grid constraints of the stored grids.
void expect_one_dim(const Dim& d, NumberTypeE nt);       // Dim[n]; with the analysis checks
void expect_polygon(const Dim& d, NumberTypeE nt);       // Dim[n,2]
void expect_picture(const Dim& d, NumberTypeE nt);       // (height,width,chans)
void expect_position(const Dim& d, NumberTypeE nt);      // (y x)
void expect_rgb_picture(const Dim& d, NumberTypeE nt);   // (height,width,3)
void expect_scale_factor(const Dim& d, NumberTypeE nt);  // one or two numbers

// Element i of a grid of any type, as an int32 truncated toward zero (a value
// that does not fit, or NaN, gives the most negative int32).
int32 grid_int_at(const Grid& g, long i);
// The same for a whole grid: g itself when it is int32, else a converted copy.
P<Grid> grid_as_int32(const P<Grid>& g);

// The grid of an attribute message or creation argument stored in a slot with
// its constraint applied.
inline void assign_checked(P<Grid>& slot, const P<Grid>& g) { assign_checked(slot, g.get()); }

// A dimension number that counts from the end when negative, normalised for
// a grid of n dimensions; -1 when it names none.
inline int normalise_dim(int d, int n) {
    if (d < 0) d += n;
    return d >= 0 && d < n ? d : -1;
}
}  // namespace vexa
