// Helpers the grid classes of several subsystems share: the dispatch on an
// element type, scratch blocks, and right inlets that store their grid.
#pragma once

#include "vexa/stream.hpp"
#include <cstring>
#include <vector>

namespace vexa {
// Calls f with a null pointer of the C++ type of nt; int64 and float64 are
// refused with "type '%s' not available here".
template <class F> void with_type(NumberTypeE nt, F&& f) { with_streamed_type(nt, f); }

// A scratch block of n elements of T, kept by an object from packet to packet
// so that packets need no allocation of their own.
template <class T> T* scratch_of(std::vector<uint64>& s, long n) {
    s.resize(size_t((n * long(sizeof(T)) + 7) / 8));
    return reinterpret_cast<T*>(s.data());
}

// The right inlet of a class that keeps a right grid: the grid is built aside
// as it comes and takes the slot's place at its end, only if it came whole;
// until then, and after a grid that stopped short, the previous one stays,
// so nothing ever reads elements that were never written. A message that
// set the slot meanwhile wins over the grid under way. True at the end of
// the grid that took the slot's place.
struct RightGrid {
    P<Grid> incoming;
    P<Grid> was;  // the slot at the begin, held so that its address is not reused
};
template <class T> bool store_right(P<Grid>& slot, GridInlet& in, long n, T* data, bool checked = false) {
    if (n == GRID_BEGIN) {
        if (checked && slot.dc) slot.dc(in.dim, in.nt);
        in.keep(RightGrid{P<Grid>(new Grid(in.dim, in.nt)), slot});
        return false;
    }
    RightGrid& g = in.kept<RightGrid>();
    if (grid_data(n)) {
        if (g.incoming) std::memcpy(g.incoming->as<T>() + in.dex, data, size_t(n) * sizeof(T));
        return false;
    }
    if (n != GRID_END || !in.whole() || !g.incoming || slot.get() != g.was.get()) return false;
    slot = g.incoming;
    return true;
}
// A setting that clears the slot while its right grid is under way wins too:
// that grid is dropped at its end (one that sets another grid is noticed
// without this).
inline void drop_right_grid(FObject* self, int inlet) {
    if (size_t(inlet) >= self->in.size() || !self->in[size_t(inlet)]) return;
    if (RightGrid* g = self->in[size_t(inlet)]->kept_if<RightGrid>()) g->incoming = nullptr;
}
// The same for a right grid checked by its slot's constraint at the begin: a
// refusal keeps the old grid and refuses the transfer.
template <class T> bool store_right_checked(P<Grid>& slot, GridInlet& in, long n, T* data) {
    return store_right(slot, in, n, data, true);
}
}  // namespace vexa
